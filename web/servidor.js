// A static server for the site: node servidor.js FOLDER [PORT]. Listens on 127.0.0.1 only,
// on PORT (0: any free port), prints the address on a line of its own, serves until stopped.
// Only files inside FOLDER are served; a request that cannot be read is answered, never fatal.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TIPOS = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml', '.json': 'application/json' };

const raiz = path.resolve(process.argv[2] || '.');
const textoPorta = process.argv[3] ?? process.env.PORT ?? '8000';
const porta = /^\d{1,5}$/.test(textoPorta) ? Number(textoPorta) : NaN;
if (!(porta >= 0 && porta <= 65535)) {
  console.error(`port "${textoPorta}" is not a port number (0..65535): PORT=8000 make web`);
  process.exit(2);
}

// The file a request's target names, or the status that answers it: 400 for a target that
// cannot be decoded (a broken %-escape, a NUL), 404 for one that leaves the site.
function arquivoDe(alvo) {
  if (!alvo.startsWith('/')) return { estado: 400 };
  const bruto = alvo.split(/[?#]/, 1)[0];
  let caminho;
  try {
    caminho = decodeURIComponent(bruto);
  } catch {
    return { estado: 400 };
  }
  if (caminho.includes('\0')) return { estado: 400 };
  if (caminho.split('/').includes('..')) return { estado: 404 };
  if (caminho.endsWith('/')) caminho += 'index.html';
  const arquivo = path.join(raiz, caminho);
  if (!arquivo.startsWith(raiz + path.sep)) return { estado: 404 };
  return { arquivo };
}

function responde(resposta, estado, cabecalhos = {}) {
  resposta.writeHead(estado, { 'Content-Type': 'text/plain; charset=utf-8', ...cabecalhos });
  resposta.end(http.STATUS_CODES[estado].toLowerCase() + '\n');
}

const servidor = http.createServer((pedido, resposta) => {
  if (pedido.method !== 'GET' && pedido.method !== 'HEAD') return responde(resposta, 405, { Allow: 'GET, HEAD' });
  const { arquivo, estado } = arquivoDe(pedido.url);
  if (!arquivo) return responde(resposta, estado);
  fs.readFile(arquivo, (erro, dados) => {
    if (erro) return responde(resposta, 404);
    resposta.writeHead(200, { 'Content-Type': TIPOS[path.extname(arquivo)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    resposta.end(pedido.method === 'HEAD' ? undefined : dados);
  });
});
servidor.on('clientError', (erro, socket) => {
  if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
});
servidor.on('error', (erro) => {
  if (erro.code === 'EADDRINUSE') console.error(`port ${porta} is in use: PORT=${porta < 65535 ? porta + 1 : 8001} make web`);
  else console.error(`cannot listen on 127.0.0.1:${porta}: ${erro.message}`);
  process.exit(1);
});
servidor.listen(porta, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${servidor.address().port}/`);
  console.log(`(the page in ${process.argv[2] || '.'}; any static web server will do; serving until interrupted)`);
});
for (const sinal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(sinal, () => servidor.close(() => process.exit(0)));
