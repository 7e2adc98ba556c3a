// The page's static server: requests it must refuse without stopping, a file outside the site
// that stays out of reach, a busy port, and the page still loading after all of it.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const a = require('./ajuda.js');

let ambiente;
before(async () => { ambiente = await a.abre(); });
after(async () => { await ambiente.fecha(); });

// Sends `linha` as the request line, bytes as given, and gives the status of the answer (the
// server closes the connection after it).
function pede(endereco, linha) {
  const { hostname, port } = new URL(endereco);
  return new Promise((ok, falha) => {
    const s = net.connect(Number(port), hostname, () => s.write(linha + '\r\nHost: x\r\nConnection: close\r\n\r\n'));
    let resposta = '';
    s.on('data', (d) => { resposta += d; });
    s.on('end', () => ok(Number(resposta.split(' ')[1])));
    s.on('error', falha);
  });
}

describe('the server', () => {
  // The site's parent folder holds files (the build's), so a path that leaves the site names
  // something that exists.
  const fora = fs.readdirSync(path.dirname(process.env.REVOLUCAO_SITE)).find((n) => n.endsWith('.txt') || n.endsWith('.cmake'));

  it('answers bad requests and keeps serving', async () => {
    assert.ok(fora, 'a file beside the site to reach for');
    const casos = [
      ['GET /%zz HTTP/1.1', 400],
      ['GET /index.html% HTTP/1.1', 400],
      ['GET /%E0%A4%A HTTP/1.1', 400],
      ['GET /%C0 HTTP/1.1', 400],
      ['GET /index.html%00 HTTP/1.1', 400],
      [`GET /../${fora} HTTP/1.1`, 404],
      [`GET /%2e%2e/${fora} HTTP/1.1`, 404],
      [`GET /%2E%2E%2F${fora} HTTP/1.1`, 404],
      [`GET /..%2f${fora} HTTP/1.1`, 404],
      [`GET /gl/..%2f..%2f${fora} HTTP/1.1`, 404],
      [`GET http://127.0.0.1/../${fora} HTTP/1.1`, 400],
      ['GET /nothing-here.js HTTP/1.1', 404],
      ['POST /index.html HTTP/1.1', 405],
      ['NONSENSE', 400],
      ['GET /index.html HTTP/1.1', 200],
      ['GET /favicon.svg HTTP/1.1', 200],
      ['GET /?pontos=1,2 HTTP/1.1', 200],
    ];
    for (const [linha, estado] of casos) assert.equal(await pede(ambiente.endereco, linha), estado, linha);
    const p = await a.Pagina.de(ambiente);
    assert.match(await p.texto('#relatorio'), /^ponto0 = /);
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });

  it('says in one line that a port is in use, and ends with status 1', () => {
    const porta = new URL(ambiente.endereco).port;
    const r = spawnSync(process.execPath, [path.join(__dirname, '..', '..', 'web', 'servidor.js'), process.env.REVOLUCAO_SITE, porta],
      { encoding: 'utf8', timeout: a.ESPERA });
    assert.equal(r.status, 1);
    assert.equal(r.stdout, '');
    assert.equal(r.stderr, `port ${porta} is in use: PORT=${Number(porta) + 1} make web\n`);
  });
});
