// What the page tests share: a server and a browser of their own, the page as a user
// drives it, its canvas as pixels, and the closed forms that say what it should show.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { PNG } = require('pngjs');

const SITE = process.env.REVOLUCAO_SITE;
// How long a start, a load or a wait for the page may take on a loaded or small machine: long
// enough never to be the reason a run fails, short enough that a stuck one still says where.
const ESPERA = 120000;
const SERVIDOR = path.join(__dirname, '..', '..', 'web', 'servidor.js');

function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const pasta of (process.env.PATH || '').split(path.delimiter)) {
    const c = path.join(pasta, 'chromium');
    if (fs.existsSync(c)) return c;
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium), or set CHROMIUM');
}

// Starts the static server on `pasta` on a free port: the process and its address.
async function abreServidor(pasta) {
  const servidor = spawn(process.execPath, [SERVIDOR, pasta, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  // its first line, which may come in more than one piece
  const endereco = await new Promise((ok, falha) => {
    let lido = '';
    const le = (d) => {
      lido += d;
      if (!lido.includes('\n')) return;
      servidor.stdout.off('data', le);
      ok(lido.split('\n')[0].trim());
    };
    servidor.stdout.on('data', le);
    servidor.once('exit', (c) => falha(new Error('the server ended: ' + c)));
  });
  return {
    servidor, endereco,
    fecha() {
      servidor.kill('SIGTERM');
      return new Promise((ok) => (servidor.exitCode !== null ? ok() : servidor.once('exit', ok)));
    },
  };
}

// Starts the static server on the site and a headless Chromium with software WebGL.
async function abre() {
  if (!SITE) throw new Error('REVOLUCAO_SITE is not set: the folder of the built page');
  const { endereco, fecha: fechaServidor } = await abreServidor(SITE);
  const perfil = fs.mkdtempSync(path.join(os.tmpdir(), 'revolucao-chromium-'));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic', '--user-data-dir=' + perfil];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium will not start as root otherwise
  const browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args, timeout: ESPERA, protocolTimeout: 2 * ESPERA });
  return {
    endereco, browser,
    async fecha() {
      await browser.close();
      await fechaServidor();
      fs.rmSync(perfil, { recursive: true, force: true });
    },
  };
}

// A tab whose loads and waits allow ESPERA.
async function novaPagina(ambiente) {
  const page = await ambiente.browser.newPage();
  page.setDefaultTimeout(ESPERA);
  page.setDefaultNavigationTimeout(ESPERA);
  return page;
}

class Pagina {
  constructor(page) {
    this.page = page;
    this.erros = [];  // uncaught exceptions and console errors (a failed load among them)
    page.on('pageerror', (e) => this.erros.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') this.erros.push(m.text()); });
  }

  // `tela`: the viewport; by default tall enough for every panel to be in view, for the pointer.
  static async de(ambiente, consulta = '', tela = { width: 1300, height: 1900 }) {
    const page = await novaPagina(ambiente);
    await page.setViewport(tela);
    const p = new Pagina(page);
    await page.goto(ambiente.endereco + consulta);
    await page.waitForSelector('body[data-pronto="1"]');
    await p.quadro();
    return p;
  }

  // Two animation frames: GLUT draws a requested redisplay on the next one.
  quadro() { return this.page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)))); }

  // Types on the canvas as a person would; upper case with Shift held.
  async teclas(texto) {
    await this.page.focus('#canvas');
    for (const c of texto) {
      if (c >= 'A' && c <= 'Z') {
        await this.page.keyboard.down('Shift');
        await this.page.keyboard.press('Key' + c);
        await this.page.keyboard.up('Shift');
      } else {
        await this.page.keyboard.press(c >= 'a' && c <= 'z' ? 'Key' + c.toUpperCase() : c);
      }
    }
    await this.quadro();
  }

  async imagem() {
    const canvas = await this.page.$('#canvas');
    return PNG.sync.read(await canvas.screenshot({ type: 'png' }));
  }

  texto(seletor) { return this.page.$eval(seletor, (e) => e.textContent); }

  async sonda() {
    return this.page.$$eval('#sonda-valores tr', (linhas) =>
      Object.fromEntries(linhas.map((l) => [l.dataset.campo, l.children[1].textContent])));
  }

  async aplicaCampos(valores) {
    for (let i = 0; i < 8; ++i) {
      const nome = ['x', 'y'][i % 2] + Math.floor(i / 2);
      await this.page.$eval(`input[name="${nome}"]`, (e, v) => { e.value = v; }, String(valores[i]));
    }
    await this.page.click('#aplicar');
    await this.quadro();
  }

  estado() { return this.page.evaluate(() => JSON.parse(Module.ccall('revolucao_estado', 'string', [], []))); }

  // The canvas's top-left corner on the page, and client pixels per canvas pixel.
  async canto() {
    const r = await this.page.$eval('#canvas', (c) => { const b = c.getBoundingClientRect(); return [b.x, b.y, b.width / c.width]; });
    return r;
  }

  endereco() { return this.page.url(); }
  fecha() { return this.page.close(); }
}

// Clicks `botao` and gives the bytes of the file the browser saves (into `pasta`, through the
// CDP session `cdp`), once the browser says the download is complete (a file under its final
// name can exist, empty, before that).
async function baixado(p, cdp, pasta, botao) {
  const completo = new Promise((ok, falha) => {
    const progresso = (e) => {
      if (e.state === 'inProgress') return;
      cdp.off('Browser.downloadProgress', progresso);
      if (e.state === 'completed') ok(fs.readFileSync(path.join(pasta, e.guid)));
      else falha(new Error(`download of ${botao} ${e.state}`));
    };
    cdp.on('Browser.downloadProgress', progresso);
  });
  await p.page.click(botao);
  return completo;
}

// Pixels: the colour at (x, y) of a decoded PNG, and "is there one like it near".
function pixel(img, x, y) {
  const i = (img.width * y + x) * 4;
  return [img.data[i], img.data[i + 1], img.data[i + 2]];
}
const distancia = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));
const aceso = (p) => Math.max(...p) >= 8;
function perto(img, col, lin, raio, cond) {
  const c0 = Math.floor(col), l0 = Math.floor(lin);
  for (let dl = -raio; dl <= raio; ++dl)
    for (let dc = -raio; dc <= raio; ++dc) {
      const x = c0 + dc, y = l0 + dl;
      if (x >= 0 && y >= 0 && x < img.width && y < img.height && cond(pixel(img, x, y))) return true;
    }
  return false;
}
function diferentes(a, b, tolerancia) {
  let n = 0;
  for (let y = 0; y < a.height; ++y) for (let x = 0; x < a.width; ++x) if (distancia(pixel(a, x, y), pixel(b, x, y)) > tolerancia) ++n;
  return n;
}

// Screen distance from point q to the segment a-b.
function distanciaSegmento(q, a, b) {
  const d = [b[0] - a[0], b[1] - a[1]], n = d[0] * d[0] + d[1] * d[1];
  const u = n === 0 ? 0 : Math.min(1, Math.max(0, ((q[0] - a[0]) * d[0] + (q[1] - a[1]) * d[1]) / n));
  return Math.hypot(q[0] - (a[0] + u * d[0]), q[1] - (a[1] + u * d[1]));
}

// The closed forms: the Bezier profile in Bernstein form and a surface of revolution
// X(t, u) = (x cos u, y, x sin u), written out on their own.
function referencia(P, t) {
  const s = 1 - t, r = {};
  for (const [c, n] of [[0, 'x'], [1, 'y']]) {
    const [p0, p1, p2, p3] = P.map((p) => p[c]);
    r[n] = s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
    r['d' + n] = 3 * (s * s * (p1 - p0) + 2 * s * t * (p2 - p1) + t * t * (p3 - p2));
    r['dd' + n] = 6 * (s * (p2 - 2 * p1 + p0) + t * (p3 - 2 * p2 + p1));
  }
  return r;
}
function curvaturas(r) {
  const v = Math.hypot(r.dx, r.dy);
  const km = (r.ddx * r.dy - r.dx * r.ddy) / (v * v * v);  // the meridian's, against the normal (y', -x') / |r'| = tangente1 × tangente2
  if (r.x === 0) return { K: km * km, H: km };
  return { K: r.dy * (r.dx * r.ddy - r.ddx * r.dy) / (r.x * v ** 4), H: (km - r.dy / (r.x * v)) / 2 };
}
function vertice(P, j, k) {
  const r = referencia(P, k / 30), u = j * 10 * Math.PI / 180, c = Math.cos(u), s = Math.sin(u), v = Math.hypot(r.dx, r.dy);
  return {
    ponto: [r.x * c, r.y, r.x * s],
    tangente1: [r.dx * c / v, r.dy / v, r.dx * s / v],
    tangente2: [-s, 0, c],
    normal: [r.dy * c / v, -r.dx / v, r.dy * s / v],
    ...curvaturas(r),
  };
}
function faixas(P) {
  const K = [], H = [];
  for (let k = 0; k < 30; ++k) { const c = curvaturas(referencia(P, k / 30)); K.push(c.K); H.push(c.H); }
  return { K: [Math.min(...K), Math.max(...K)], H: [Math.min(...H), Math.max(...H)] };
}
const FIXO = [[0, 0], [6, 0], [-1, 4], [3, 4]];

// Where the 512 x 512 view puts a model point: moved down by the page's centre height,
// turned by yRot about Y, then xRot about X, 51.2 x zoom pixels a unit about the canvas centre.
function pixelDe(p, xRot = 0, yRot = 0, zoom = 1, centro = 0) {
  const b = yRot * Math.PI / 180, a = xRot * Math.PI / 180;
  const x = Math.cos(b) * p[0] + Math.sin(b) * p[2], z = -Math.sin(b) * p[0] + Math.cos(b) * p[2];
  const y = Math.cos(a) * (p[1] - centro) - Math.sin(a) * z;
  return [256 + x * 51.2 * zoom, 256 - y * 51.2 * zoom];
}

module.exports = { ESPERA, abreServidor, abre, novaPagina, Pagina, baixado, pixel, distancia, aceso, perto, diferentes, distanciaSegmento, referencia, curvaturas, vertice, faixas, FIXO, pixelDe };
