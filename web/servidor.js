// A static server for the site: node servidor.js FOLDER [PORT]. Listens on 127.0.0.1 only,
// on PORT (0: any free port), prints the address on a line of its own, serves until stopped.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TIPOS = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png', '.json': 'application/json' };

const raiz = path.resolve(process.argv[2] || '.');
const porta = Number(process.argv[3] || process.env.PORT || 8000);

const servidor = http.createServer((pedido, resposta) => {
  const caminho = decodeURIComponent(new URL(pedido.url, 'http://localhost').pathname);
  const arquivo = path.join(raiz, path.normalize(caminho === '/' ? '/index.html' : caminho));
  if (!arquivo.startsWith(raiz + path.sep) || pedido.method !== 'GET') {
    resposta.writeHead(404).end();
    return;
  }
  fs.readFile(arquivo, (erro, dados) => {
    if (erro) {
      resposta.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    resposta.writeHead(200, { 'Content-Type': TIPOS[path.extname(arquivo)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    resposta.end(dados);
  });
});
servidor.listen(porta, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${servidor.address().port}/`);
});
for (const sinal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(sinal, () => servidor.close(() => process.exit(0)));
