// A static server for the site: node servidor.js FOLDER [PORT]. Listens on 127.0.0.1 only,
// on PORT (0: any free port), prints the address on a line of its own, serves until stopped.
// Only files inside FOLDER are served; a request that cannot be read is answered, never fatal.
// A file built with its precompressed copies beside it (FILE.br, FILE.gz) is served as the
// best of them that the request's Accept-Encoding accepts, with Content-Encoding and
// Vary: Accept-Encoding, as static hosts serve them; as it is when it accepts neither.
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

// The copies a file may have beside it, best first.
const CODIFICACOES = [{ nome: 'br', sufixo: '.br' }, { nome: 'gzip', sufixo: '.gz' }];

// The preference (q, 0..1) that an Accept-Encoding value gives each content coding: a coding
// it does not name gets the q of '*', else 0; identity, unless named or excluded by '*;q=0',
// is always acceptable. No header: identity alone.
function preferencias(cabecalho) {
  const q = new Map();
  for (const parte of (cabecalho ?? '').split(',')) {
    const [nome, ...parametros] = parte.split(';').map((t) => t.trim());
    if (!nome) continue;
    let valor = 1;
    for (const p of parametros) {
      const m = /^q\s*=\s*(\d+(?:\.\d*)?)$/i.exec(p);
      if (m) valor = Math.min(1, Number(m[1]));
    }
    q.set(nome.toLowerCase() === 'x-gzip' ? 'gzip' : nome.toLowerCase(), valor);
  }
  return (codificacao) => {
    if (q.has(codificacao)) return q.get(codificacao);
    if (q.has('*')) return q.get('*');
    return codificacao === 'identity' ? 1 : 0;
  };
}

// What to send for `arquivo`: its copies that the request accepts, most preferred first (on a
// tie, the smaller coding), then the file itself, sent even when the request excludes it.
function candidatos(arquivo, aceitacao) {
  const q = preferencias(aceitacao);
  const copias = CODIFICACOES.filter((c) => q(c.nome) > 0).map((c) => ({ ...c, arquivo: arquivo + c.sufixo }));
  const identidade = q('identity');
  return [...copias.filter((c) => q(c.nome) >= identidade).sort((a, b) => q(b.nome) - q(a.nome)),
    { nome: 'identity', arquivo }, ...copias.filter((c) => q(c.nome) < identidade)];
}

function responde(resposta, estado, cabecalhos = {}) {
  resposta.writeHead(estado, { 'Content-Type': 'text/plain; charset=utf-8', ...cabecalhos });
  resposta.end(http.STATUS_CODES[estado].toLowerCase() + '\n');
}

const servidor = http.createServer((pedido, resposta) => {
  if (pedido.method !== 'GET' && pedido.method !== 'HEAD') return responde(resposta, 405, { Allow: 'GET, HEAD' });
  const { arquivo, estado } = arquivoDe(pedido.url);
  if (!arquivo) return responde(resposta, estado);
  const opcoes = candidatos(arquivo, pedido.headers['accept-encoding']);
  // The first of them that is there; a copy never stands in for a file that is not. Its tag
  // (size, time, coding) lets a browser keep it, and what it compiled from it, until it changes.
  const tenta = (i) => fs.stat(opcoes[i].arquivo, (erro, info) => {
    if ((erro || !info.isFile()) && opcoes[i].nome === 'identity') return responde(resposta, 404);
    if (erro || !info.isFile()) return tenta(i + 1);
    if (opcoes[i].nome !== 'identity' && !fs.existsSync(arquivo)) return responde(resposta, 404);
    const etiqueta = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}-${opcoes[i].nome}"`;
    const cabecalhos = { 'Content-Type': TIPOS[path.extname(arquivo)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
      ETag: etiqueta, Vary: 'Accept-Encoding' };
    if (opcoes[i].nome !== 'identity') cabecalhos['Content-Encoding'] = opcoes[i].nome;
    const conhecidas = (pedido.headers['if-none-match'] ?? '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    if (conhecidas.includes(etiqueta) || conhecidas.includes('*')) {
      resposta.writeHead(304, cabecalhos);
      return resposta.end();
    }
    fs.readFile(opcoes[i].arquivo, (erroLido, dados) => {
      if (erroLido) return responde(resposta, 404);
      resposta.writeHead(200, { ...cabecalhos, 'Content-Length': dados.length });
      resposta.end(pedido.method === 'HEAD' ? undefined : dados);
    });
  });
  tenta(0);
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
