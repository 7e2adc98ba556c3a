// The page's static server: requests it must refuse without stopping, a file outside the site
// that stays out of reach, a busy port, and the page still loading after all of it; its
// precompressed copies, each sent to the requests that accept it.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const http = require('node:http');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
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

// GET `alvo` with the given Accept-Encoding (undefined: none): status, headers, the body's bytes.
function busca(endereco, alvo, aceita, outros = {}) {
  return new Promise((ok, falha) => {
    const cabecalhos = aceita === undefined ? { ...outros } : { 'Accept-Encoding': aceita, ...outros };
    const { hostname, port } = new URL(endereco);
    http.get({ hostname, port, path: alvo, headers: cabecalhos }, (r) => {  // the path as given, '..' and all
      const partes = [];
      r.on('data', (d) => partes.push(d));
      r.on('end', () => ok({ estado: r.statusCode, cabecalhos: r.headers, corpo: Buffer.concat(partes) }));
    }).on('error', falha);
  });
}

const DECODIFICA = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (b) => b };

describe('the compressed copies', () => {
  // Accept-Encoding, and the coding it should get: the best it accepts, the file itself
  // when it accepts neither copy.
  const casos = [
    [undefined, 'identity'],
    ['', 'identity'],
    ['gzip, deflate, br', 'br'],
    ['br', 'br'],
    ['BR;Q=1', 'br'],
    ['gzip', 'gzip'],
    ['x-gzip', 'gzip'],
    ['gzip, deflate', 'gzip'],
    ['gzip;q=1, br;q=0.5', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['br;q=0, gzip;q=0', 'identity'],
    ['deflate', 'identity'],
    ['identity', 'identity'],
    ['br;q=0.5, identity', 'identity'],
    ['*', 'br'],
    ['*;q=0.5, gzip', 'gzip'],
    ['*;q=0', 'identity'],
    ['identity;q=0', 'identity'],
  ];

  it('sends each file as the best coding the request accepts, with the same bytes decoded', async () => {
    const site = process.env.REVOLUCAO_SITE;
    const { endereco, fecha } = await a.abreServidor(site);
    try {
      for (const nome of ['index.html', 'revolucao.wasm', 'revolucao.js', 'estilo.css', 'favicon.svg']) {
        const original = fs.readFileSync(path.join(site, nome));
        for (const c of ['.br', '.gz']) assert.ok(fs.existsSync(path.join(site, nome + c)), `the build made ${nome}${c}`);
        for (const [aceita, esperada] of casos) {
          const r = await busca(endereco, '/' + nome, aceita);
          const caso = `${nome} with Accept-Encoding ${JSON.stringify(aceita)}`;
          assert.equal(r.estado, 200, caso);
          assert.equal(r.cabecalhos['content-encoding'], esperada === 'identity' ? undefined : esperada, caso);
          assert.equal(r.cabecalhos.vary, 'Accept-Encoding', caso);
          assert.equal(Number(r.cabecalhos['content-length']), r.corpo.length, caso);
          assert.ok(DECODIFICA[esperada](r.corpo).equals(original), caso);
          if (esperada !== 'identity') assert.ok(r.corpo.length < original.length, caso);
        }
        const tipo = (await busca(endereco, '/' + nome)).cabecalhos['content-type'];
        assert.equal((await busca(endereco, '/' + nome, 'br')).cabecalhos['content-type'], tipo, nome);
      }
      // A copy the browser has is not sent again; the tag names the coding, so a tag of one
      // coding never stands for another, and a changed file is sent whole.
      const br = await busca(endereco, '/revolucao.wasm', 'br');
      const tal = await busca(endereco, '/revolucao.wasm', 'br', { 'If-None-Match': br.cabecalhos.etag });
      assert.equal(tal.estado, 304);
      assert.equal(tal.corpo.length, 0);
      assert.equal(tal.cabecalhos.etag, br.cabecalhos.etag);
      assert.equal(tal.cabecalhos.vary, 'Accept-Encoding');
      const outra = await busca(endereco, '/revolucao.wasm', 'gzip', { 'If-None-Match': br.cabecalhos.etag });
      assert.equal(outra.estado, 200);
      assert.notEqual(outra.cabecalhos.etag, br.cabecalhos.etag);
      assert.equal((await busca(endereco, '/revolucao.wasm', 'br', { 'If-None-Match': '"mudou"' })).estado, 200);
      // The site's own index, named by its folder.
      const raiz = await busca(endereco, '/', 'br');
      assert.equal(raiz.cabecalhos['content-encoding'], 'br');
      assert.ok(zlib.brotliDecompressSync(raiz.corpo).equals(fs.readFileSync(path.join(site, 'index.html'))));
    } finally {
      await fecha();
    }
  });

  it('never lets a copy stand in for a file that is not there, nor reach outside the site', async () => {
    const pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'revolucao-servidor-'));
    const site = path.join(pasta, 'site');
    fs.mkdirSync(site);
    const texto = 'function f() { return 1; }\n'.repeat(50);
    fs.writeFileSync(path.join(site, 'a.js'), texto);
    fs.writeFileSync(path.join(site, 'a.js.gz'), zlib.gzipSync(texto));  // no .br: gzip is the best there is
    fs.writeFileSync(path.join(site, 'sozinho.js.br'), zlib.brotliCompressSync(texto));  // its original missing
    fs.writeFileSync(path.join(pasta, 'fora.js'), texto);
    fs.writeFileSync(path.join(pasta, 'fora.js.br'), zlib.brotliCompressSync(texto));
    const { endereco, fecha } = await a.abreServidor(site);
    try {
      const r = await busca(endereco, '/a.js', 'br, gzip');
      assert.equal(r.cabecalhos['content-encoding'], 'gzip');
      assert.equal(zlib.gunzipSync(r.corpo).toString(), texto);
      assert.equal((await busca(endereco, '/a.js', 'br')).cabecalhos['content-encoding'], undefined);
      const antiga = (await busca(endereco, '/a.js')).cabecalhos.etag;
      assert.equal((await busca(endereco, '/a.js', undefined, { 'If-None-Match': antiga })).estado, 304);
      fs.writeFileSync(path.join(site, 'a.js'), texto + '// more\n');  // changed: its old tag is stale
      const novo = await busca(endereco, '/a.js', undefined, { 'If-None-Match': antiga });
      assert.equal(novo.estado, 200);
      assert.equal(novo.corpo.toString(), texto + '// more\n');
      for (const alvo of ['/sozinho.js', '/../fora.js', '/%2e%2e/fora.js', '/..%2ffora.js']) {
        const fora = await busca(endereco, alvo, 'br, gzip');
        assert.equal(fora.estado, 404, alvo);
        assert.equal(fora.cabecalhos['content-encoding'], undefined, alvo);
      }
    } finally {
      await fecha();
      fs.rmSync(pasta, { recursive: true, force: true });
    }
  });
});
