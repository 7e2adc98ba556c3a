// The lecture's panels in headless Chromium: the plot's zero crossings against roots of the
// closed forms, the indicatrix, circles and Gauss image at points of known kind, the Gauss-
// Bonnet table against 4 pi, 0 and the closed form of the viewer's profile, the projector and
// phone layout, and every new setting of the address, kept and refused.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const a = require('./ajuda.js');

let ambiente;
before(async () => { ambiente = await a.abre(); });
after(async () => { await ambiente.fecha(); });

const perto = (x, y, tolerancia, texto) => assert.ok(Math.abs(x - y) <= tolerancia, `${texto}: ${x} vs ${y}`);
const pares = (v) => [0, 2, 4, 6].map((i) => v.slice(i, i + 2).map(Math.fround));  // the page keeps floats

const VIEWER = [0, 0, 6, 0, -1, 4, 3, 4];
const CINTURA = [2, 0, 0.5, 1, 0.5, 2, 2, 3];
const CILINDRO = [2, 0, 2, 1, 2, 2, 2, 3];
const PARABOLOIDE = [0, 0, 1, 0, 2, 1, 3, 3];
const FECHADA = [0, -2, 2.6667, -2, 2.6667, 2, 0, 2];  // both ends on the axis, perpendicular: a closed surface

// The test's own principal curvatures: the meridian's and the parallel's, from the Bezier.
function principais(P, t) {
  const r = a.referencia(pares(P), t), v = Math.hypot(r.dx, r.dy);
  const km = (r.ddx * r.dy - r.dx * r.ddy) / v ** 3, kp = r.x === 0 ? km : -r.dy / (r.x * v);
  return { r, v, km, kp, k1: Math.max(km, kp), k2: Math.min(km, kp), ...a.curvaturas(r) };
}
const valorDe = (P, t, q) => { const c = principais(P, t); return q === 'K' ? c.K : q === 'H' ? c.H : c[q]; };

// Every sign change of f on [0, 1] over 4000 pieces, refined by bisection.
function raizes(f) {
  const r = [];
  const n = 4000;
  for (let i = 0; i < n; ++i) {
    let [x0, x1] = [i / n, (i + 1) / n], [f0, f1] = [f(x0), f(x1)];
    if (f0 === 0) { r.push(x0); continue; }
    if (f0 * f1 >= 0) continue;
    for (let k = 0; k < 80; ++k) {
      const m = (x0 + x1) / 2, fm = f(m);
      if (fm === 0) { x0 = x1 = m; break; }
      if (f0 * fm < 0) x1 = m; else { x0 = m; f0 = fm; }
    }
    r.push((x0 + x1) / 2);
  }
  if (f(1) === 0) r.push(1);
  return r;
}

const consulta = (P, resto) => `?pontos=${P.join(',')}` + (resto ? '&' + resto : '');

describe('the plot of the curvatures along t', () => {
  for (const [nome, P] of [['the viewer\'s profile', VIEWER], ['the waist', CINTURA], ['the paraboloid', PARABOLOIDE]]) {
    it(`${nome}: every zero crossing of K, H, k1, k2 marked at its exact t`, async () => {
      const p = await a.Pagina.de(ambiente, consulta(P, 'grafico=K,H,k1,k2'));
      const marcados = await p.page.$$eval('#grafico-svg g[data-quantidade]', (gs) =>
        Object.fromEntries(gs.map((g) => [g.dataset.quantidade, [...g.querySelectorAll('circle.zero')].map((c) => Number(c.dataset.t))])));
      for (const q of ['K', 'H', 'k1', 'k2']) {
        // crossings only: a root where the value only touches zero (the ends of K) is the model's to find or not
        const esperadas = raizes((t) => valorDe(P, t, q)).filter((t) => t > 1e-6 && t < 1 - 1e-6);
        const achadas = marcados[q].filter((t) => t > 1e-6 && t < 1 - 1e-6);
        assert.equal(achadas.length, esperadas.length, `${q}: ${achadas} vs ${esperadas}`);
        achadas.forEach((t, i) => perto(t, esperadas[i], 1e-9, `${q} zero ${i}`));
      }
      // units on the axes
      const rotulos = await p.page.$$eval('#grafico-svg text', (ts) => ts.map((t) => t.textContent));
      for (const r of ['K (1/units²)', 'H (1/units)', 'k1 (1/units)', 'k2 (1/units)']) assert.ok(rotulos.includes(r), r);
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }

  it('the cursor at the picked point\'s t, the reading under the pointer, a band dragged across', async () => {
    const p = await a.Pagina.de(ambiente, '?sonda=0.3,0.2&grafico=K,H');
    perto(Number(await p.page.$eval('#grafico-cursor', (l) => l.dataset.t)), 0.3, 1e-12, 'cursor');
    // the pointer at t = 0.6 of the plot area reads the exact values there
    await p.page.$eval('#grafico-svg', (e) => e.scrollIntoView());
    const caixa = await p.page.$eval('#grafico-svg', (s) => { const b = s.getBoundingClientRect(); return [b.x, b.y, b.width / Number(s.dataset.largura), Number(s.dataset.esq), Number(s.dataset.larguraArea)]; });
    const xDe = (t) => caixa[0] + (caixa[3] + t * caixa[4]) * caixa[2];
    await p.page.mouse.move(xDe(0.6), caixa[1] + 60 * caixa[2]);
    const leitura = await p.texto('#grafico-leitura');
    const m = /^t = ([\d.]+): K = (\S+), H = (\S+),/.exec(leitura);
    assert.ok(m, leitura);
    const t = Number(m[1]);
    perto(t, 0.6, 0.003, 't read');
    perto(Number(m[2]), valorDe(VIEWER, t, 'K'), 1e-5 * Math.max(1, Math.abs(valorDe(VIEWER, t, 'K'))), 'K read');
    // dragging from t = 0.2 to t = 0.45 chooses the band; the address keeps it
    await p.page.mouse.move(xDe(0.2), caixa[1] + 60 * caixa[2]);
    await p.page.mouse.down();
    await p.page.mouse.move(xDe(0.45), caixa[1] + 60 * caixa[2], { steps: 5 });
    await p.page.mouse.up();
    await p.quadro();
    const banda = new URL(p.endereco()).searchParams.get('banda').split(',').map(Number);
    perto(banda[0], 0.2, 0.003, 'band start');
    perto(banda[1], 0.45, 0.003, 'band end');
    // highlighted on the surface: the band's edge parallels drawn in its colour
    const s = await p.estado(), img = await p.imagem();
    let acesos = 0, vistos = 0;
    for (const tb of banda) {
      const r = a.referencia(a.FIXO, tb);
      for (let i = 0; i < 36; ++i) {
        const u = 2 * Math.PI * i / 36, [c, l] = a.pixelDe([r.x * Math.cos(u), r.y, r.x * Math.sin(u)], s.xRot, s.yRot, s.zoom, s.centro);
        ++vistos;
        if (a.perto(img, c, l, 1, (q) => a.distancia(q, [64, 255, 140]) <= 40)) ++acesos;
      }
    }
    assert.ok(acesos >= 0.8 * vistos, `${acesos} of ${vistos} points of the band's edges lit in its colour`);
    // the SVG for export carries the quantities and their units
    const svg = await p.page.$eval('#grafico-svg', (e) => new XMLSerializer().serializeToString(e));
    assert.match(svg, /K \(1\/units²\)/);
    assert.match(svg, /<polyline/);
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });
});

describe('at the picked point: the indicatrix, the circles, the Gauss image', () => {
  const casos = [
    ['K > 0 on the viewer\'s profile', VIEWER, 0.5, 0.3, 'ellipse'],
    ['K < 0 on the waist', CINTURA, 0.5, 1.0, 'hyperbolas'],
    ['K = 0 on the cylinder', CILINDRO, 0.4, 0.5, 'parallel lines'],
    ['K = 0 where the viewer\'s K changes sign', VIEWER, null, 0.8, 'parallel lines'],
  ];
  for (const [nome, P, t0, theta, tipo] of casos) {
    it(`${nome}: ${tipo}, its semi-axes, the radii, the image`, async () => {
      let t = t0;
      if (t === null) t = raizes((x) => valorDe(P, x, 'K')).find((x) => x > 1e-6 && x < 1 - 1e-6);
      const p = await a.Pagina.de(ambiente, consulta(P, `sonda=${t},${theta}&circulos=1&indicatriz=1&gauss=1`));
      assert.equal(await p.page.$eval('#sonda-licao', (e) => e.dataset.tipo), tipo);
      const linhas = await p.page.$$eval('#sonda-licao tr', (ls) => Object.fromEntries(ls.map((l) => [l.dataset.campo, l.children[1].textContent])));
      const c = principais(P, t);
      const numeros = (texto) => texto.split(', ').map((x) => (x === '∞' ? Infinity : Number(x)));
      const [s1, s2] = numeros(linhas['semi-axes 1/√|k1|, 1/√|k2|']);
      const [r1, r2] = numeros(linhas['circle radii 1/|k1|, 1/|k2|']);
      for (const [k, semi, raio, qual] of [[c.k1, s1, r1, 1], [c.k2, s2, r2, 2]]) {
        if (Math.abs(k) < 1e-7) {
          assert.equal(semi, Infinity, `semi-axis ${qual}`);
          assert.equal(raio, Infinity, `radius ${qual}`);
        } else {
          perto(semi, 1 / Math.sqrt(Math.abs(k)), 1e-8 * semi, `semi-axis ${qual}`);
          perto(raio, 1 / Math.abs(k), 1e-8 * raio, `radius ${qual}`);
        }
      }
      assert.match(await p.texto('#sonda-indicatriz'), new RegExp(tipo === 'ellipse' ? '^An ellipse' : tipo === 'hyperbolas' ? '^Two conjugate hyperbolas' : '^Two parallel lines'));
      // the Gauss image is the closed-form normal; the area ratio of the image tends to K
      const u = theta, n = [c.r.dy * Math.cos(u) / c.v, -c.r.dx / c.v, c.r.dy * Math.sin(u) / c.v];
      const imagem = JSON.parse(await p.page.$eval('#gauss-vista', (e) => e.dataset.imagem));
      imagem.forEach((x, i) => perto(x, n[i], 1e-9, `n[${i}]`));
      const razao = Number(linhas['image / surface area'].split(' ')[0]);
      perto(razao, c.K, 1e-5 * Math.max(1, Math.abs(c.K)) + 1e-7, 'image over surface area');
      // the image marked on the sphere where the view turns it: a yellow ring 7 pixels round it
      const s = await p.estado();
      const g = await p.page.$('#gauss-vista');
      const { PNG } = require('pngjs');
      const esfera = PNG.sync.read(await g.screenshot({ type: 'png' }));
      // on the sheet of the point's sign of K, where the map has two
      const [esferas, folha, largura] = await p.page.$eval('#gauss-vista', (e) => [JSON.parse(e.dataset.esferas), Number(e.dataset.folha), e.getBoundingClientRect().width]);
      assert.equal(folha, esferas.length === 2 && c.K < -1e-6 ? 1 : 0, 'the sheet of the point\'s image');  // a fold (K = 0) with K >= 0
      const escala = esfera.width / largura, [ex, ey, eR] = esferas[folha];
      const b = s.yRot * Math.PI / 180, al = s.xRot * Math.PI / 180;
      const x = Math.cos(b) * n[0] + Math.sin(b) * n[2], z = -Math.sin(b) * n[0] + Math.cos(b) * n[2];
      const y = Math.cos(al) * n[1] - Math.sin(al) * z;
      const [cx, cy] = [(ex + eR * x) * escala, (ey - eR * y) * escala];
      let amarelos = 0;
      for (let k = 0; k < 16; ++k) {
        const w = 2 * Math.PI * k / 16;
        if (a.perto(esfera, cx + 7 * escala * Math.cos(w), cy + 7 * escala * Math.sin(w), 1, (q) => q[0] > 120 && q[1] > 120 && q[2] < 90)) ++amarelos;
      }
      assert.ok(amarelos >= 12, `${amarelos} of 16 points of the ring`);
      // the osculating circle along d1, where it is one, drawn in d1's colour through the point
      if (Math.abs(c.k1) > 1e-7 && tipo !== 'hyperbolas') {
        const sonda = JSON.parse(await p.page.evaluate(() => JSON.stringify(window.revolucaoLicao.noPonto())));
        const ponto = await p.page.evaluate(() => estadoPagina.le('escolhido').position);
        const d1 = await p.page.evaluate(() => estadoPagina.le('escolhido').d1);
        let vistos = 0;
        for (const phi of [-0.25, -0.15, 0.15, 0.25]) {
          const f = phi / Math.abs(sonda.k1) ;
          const q = [0, 1, 2].map((i) => ponto[i] + n[i] * (1 - Math.cos(phi)) / sonda.k1 + d1[i] * Math.sin(phi) / Math.abs(sonda.k1));
          const [cc, ll] = a.pixelDe(q, s.xRot, s.yRot, s.zoom, s.centro);
          if (cc < 1 || ll < 1 || cc > 510 || ll > 510 || Math.abs(f) > 1e3) continue;
          if (a.perto(await p.imagem(), cc, ll, 1, (px) => a.distancia(px, s.cores.d1.map((v) => 255 * v)) <= 30)) ++vistos;
        }
        assert.ok(vistos >= 3, `${vistos} of 4 points of the circle along d1`);
      }
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }

  it('the folds of the Gauss map: the images of the parallels where K = 0', async () => {
    const p = await a.Pagina.de(ambiente, 'gauss=1'.replace(/^/, '?'));
    const dobras = JSON.parse(await p.page.$eval('#gauss-vista', (e) => e.dataset.dobras));
    const zeros = await p.page.$$eval('#grafico-svg g[data-quantidade="K"] circle.zero', (cs) => cs.map((c) => Number(c.dataset.t)));
    assert.equal(dobras.length, zeros.length);
    zeros.forEach((t, i) => { const c = principais(VIEWER, t); perto(dobras[i], -c.r.dx / c.v, 1e-8, `fold ${i}`); });
    await p.fecha();
  });
});

describe('Gauss-Bonnet', () => {
  const sinTangente = (P, t) => { const r = a.referencia(pares(P), t); return r.dx / Math.hypot(r.dx, r.dy); };
  const casos = [
    ['the viewer\'s profile: an open disc, its boundary term', VIEWER, 2 * Math.PI * (sinTangente(VIEWER, 0) - sinTangente(VIEWER, 1)), 1, false],
    ['the paraboloid', PARABOLOIDE, 2 * Math.PI * (1 - 1 / Math.sqrt(5)), 1, false],
    ['a closed surface of one cubic: 4π = 2πχ', FECHADA, 4 * Math.PI, 2, true],
    ['the waist: an annulus', CINTURA, 2 * Math.PI * (sinTangente(CINTURA, 0) - sinTangente(CINTURA, 1)), 0, false],
  ];
  for (const [nome, P, total, chi, fechada] of casos) {
    it(`${nome}: the exact integral, the band's, the grid's defects`, async () => {
      const p = await a.Pagina.de(ambiente, consulta(P, 'banda=0.2,0.7&resolucao=288,240'));
      const valores = await p.page.$$eval('#integral-valores tr[data-campo]', (ls) =>
        Object.fromEntries(ls.map((l) => [l.dataset.campo, [...l.querySelectorAll('td[data-valor]')].map((c) => Number(c.dataset.valor))])));
      perto(valores.total[0], total, 1e-9, 'total');
      perto(valores.total[1], 2 * Math.PI * (sinTangente(P, 0.2) - sinTangente(P, 0.7)), 1e-9, 'band');
      // the defects: 2 pi chi exactly on a closed grid, near the integral on an open one
      perto(valores.defeitos[0], total, fechada ? 1e-9 : 0.05, 'defects');
      perto(valores.defeitos[1], valores.total[1], 0.05, 'band defects');
      if (fechada) perto(valores.chi[0], 2 * Math.PI * chi, 1e-12, '2 pi chi');
      else perto(valores.borda[0], 2 * Math.PI * chi - total, 1e-9, 'boundary term');
      assert.equal(await p.page.$eval('#integral', (e) => e.dataset.fechada), String(fechada));
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }
});

describe('the address and the lecture layout', () => {
  it('without the new settings the page opens as before: no lecture setting in the address, the canvas 512 wide', async () => {
    const p = await a.Pagina.de(ambiente);
    const url = new URL(p.endereco());
    for (const nome of ['grafico', 'banda', 'circulos', 'indicatriz', 'gauss', 'aula']) assert.equal(url.searchParams.get(nome), null, nome);
    assert.equal(await p.page.$eval('body', (b) => b.classList.contains('aula')), false);
    assert.equal(await p.page.$eval('#canvas', (c) => c.getBoundingClientRect().width), 512);
    assert.equal(await p.page.$eval('#gauss', (g) => g.hidden), true);
    const s = await p.estado();
    assert.deepEqual([s.xRot, s.yRot, s.zoom, s.centro], [0, 0, 1, 0]);
    await p.fecha();
  });

  it('every new setting is kept in the address and restored from it', async () => {
    const q = '?grafico=H,k2&banda=0.1,0.3&circulos=1&indicatriz=1&gauss=1&sonda=0.4,0.5';
    const p = await a.Pagina.de(ambiente, q);
    const url = new URL(p.endereco());
    for (const [nome, valor] of [['grafico', 'H,k2'], ['banda', '0.1,0.3'], ['circulos', '1'], ['indicatriz', '1'], ['gauss', '1']])
      assert.equal(url.searchParams.get(nome), valor, nome);
    // the checkboxes follow, and a change goes back into the address
    assert.deepEqual(await p.page.$$eval('#grafico-quantidades input', (cs) => cs.map((c) => c.checked)), [false, true, false, true]);
    await p.page.click('#circulos');
    await p.quadro();
    assert.equal(new URL(p.endereco()).searchParams.get('circulos'), null);
    const endereco = p.endereco();
    await p.fecha();
    const r = await a.Pagina.de(ambiente, new URL(endereco).search);
    assert.equal(r.endereco().replace(/^[^?]*/, ''), new URL(endereco).search);
    assert.equal(await r.page.$eval('#circulos', (c) => c.checked), false);
    assert.equal(await r.page.$eval('#indicatriz', (c) => c.checked), true);
    await r.fecha();
  });

  for (const [consulta, nome] of [['?grafico=K,Q', 'grafico'], ['?banda=0.6,0.2', 'banda'], ['?banda=abc', 'banda'], ['?circulos=2', 'circulos'],
    ['?indicatriz=yes', 'indicatriz'], ['?gauss=-1', 'gauss'], ['?aula=on', 'aula']]) {
    it(`a refused ${nome} is named and its default used: ${consulta}`, async () => {
      const p = await a.Pagina.de(ambiente, consulta);
      const aviso = await p.texto('#avisos');
      assert.match(aviso, new RegExp(`${nome} must be`));
      assert.equal(new URL(p.endereco()).searchParams.get(nome), null);
      assert.equal(await p.page.$eval('body', (b) => b.classList.contains('aula')), false);
      await p.fecha();
    });
  }

  it('aula=1 on a projector: the shaded surface on the diverging map, framed, the view filling the free height, the panels beside', async () => {
    const p = await a.Pagina.de(ambiente, '?aula=1', { width: 1920, height: 1080 });
    const page = p.page;
    assert.equal(await page.$eval('body', (b) => b.classList.contains('aula')), true);
    const url = new URL(p.endereco());
    assert.equal(url.searchParams.get('vista'), 'superficie');
    assert.equal(url.searchParams.get('mapa'), 'divergente');
    const [c, paineis] = await page.evaluate(() => [document.getElementById('canvas'), document.getElementById('paineis')].map((e) => e.getBoundingClientRect().toJSON()));
    assert.ok(c.width >= 900, `the view ${c.width} px wide`);
    assert.ok(c.bottom <= 1080, `the view ends at ${c.bottom}`);
    assert.ok(paineis.left >= c.right, 'the panels beside the view');
    // framed: the same view the fit button gives
    const s = await p.estado();
    assert.ok(s.zoom !== 1 && s.xRot !== 0, `zoom ${s.zoom}, x ${s.xRot}`);
    await page.click('#enquadra');
    await p.quadro();
    perto((await p.estado()).zoom, s.zoom, 1e-12, 'framed at the start');
    // a click picks the point under it on the larger canvas: the point drawn where it was clicked
    const lados = await page.$eval('#canvas', (e) => { const b = e.getBoundingClientRect(); return [b.x, b.y, b.width, e.width]; });
    await page.mouse.click(lados[0] + 0.5 * lados[2], lados[1] + 0.55 * lados[2]);
    await p.quadro();
    const e = await page.evaluate(() => estadoPagina.le('escolhido'));
    assert.ok(e, 'a point picked');
    const [px, py] = a.pixelDe(e.position, s.xRot, s.yRot, s.zoom, s.centro).map((v) => (v * lados[3]) / 512);
    perto(px, 0.5 * lados[3], 1.5, 'picked point, x');
    perto(py, 0.55 * lados[3], 1.5, 'picked point, y');
    // a preset re-frames it
    await page.select('#predefinidos', 'cilindro');
    await p.quadro();
    const depois = await p.estado();
    await page.click('#enquadra');
    await p.quadro();
    perto((await p.estado()).zoom, depois.zoom, 1e-12, 'framed after a preset');
    assert.ok(Math.abs(depois.zoom - s.zoom) > 1e-3, 'a new zoom for the new profile');
    // the saved picture carries the colour bar, the quantity, its units and range under the view
    const chave = await page.evaluate(() => { const c = imagemComLegenda(); return { w: c.width, h: c.height, meio: [...c.getContext('2d').getImageData(c.width / 2, canvas.height + 40, 1, 1).data] }; });
    // the canvas's own pixels are its size on the screen
    const lado = await page.$eval('#canvas', (e) => [e.width, e.height, e.getBoundingClientRect().width]);
    assert.equal(lado[0], lado[1]);
    perto(lado[0], lado[2], 1, 'canvas pixels against its width on the screen');
    assert.equal(chave.w, lado[0]);
    assert.ok(chave.h > lado[0]);
    const l = await page.evaluate(() => JSON.parse(Module.ccall('revolucao_legenda', 'string', [], [])));
    if (l.intervalo[0] !== l.intervalo[1]) assert.ok(a.distancia(chave.meio.slice(0, 3), l.mapa[5].map((x) => 255 * x)) <= 12, `${chave.meio} vs ${l.mapa[5]}`);
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });

  it('aula=1 on a phone: the views stacked, the panels under them', async () => {
    const p = await a.Pagina.de(ambiente, '?aula=1&gauss=1', { width: 390, height: 844 });
    const page = p.page;
    const [c, paineis, gauss] = await page.evaluate(() => ['canvas', 'paineis', 'gauss'].map((i) => document.getElementById(i).getBoundingClientRect().toJSON()));
    assert.ok(c.width <= 390 && c.width >= 300, `the view ${c.width} px wide`);
    assert.ok(paineis.top >= c.bottom, 'the panels under the view');
    assert.ok(gauss.width <= 390, 'the Gauss map fits');
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= 390), true);
    await p.fecha();
  });
});

describe('on a projector and a phone: the numbers, the address, the layout', () => {
  // A chain preset's quarter circles as rational quadratics (weight √2/2 at the corner), the
  // test's own: t in segment j = floor(S t), u = S t − j.
  const W = Math.SQRT1_2;
  const quartos = {
    esfera: (R) => [[[0, -R], [R, -R], [R, 0]], [[R, 0], [R, R], [0, R]]],
    toro: (R, r) => [[[R + r, 0], [R + r, r], [R, r]], [[R, r], [R - r, r], [R - r, 0]], [[R - r, 0], [R - r, -r], [R, -r]], [[R, -r], [R + r, -r], [R + r, 0]]],
  };
  const pontoDe = (qs, t) => {
    const j = Math.min(qs.length - 1, Math.floor(qs.length * t)), u = qs.length * t - j, q = qs[j];
    const b = [(1 - u) ** 2, 2 * u * (1 - u) * W, u * u], s = b[0] + b[1] + b[2];
    return [0, 1].map((c) => (b[0] * q[0][c] + b[1] * q[1][c] + b[2] * q[2][c]) / s);
  };
  // Archimedes' zone 2πR Δy; a torus band 2π r [R φ + r sin φ], φ round the tube from positions
  const areaFechada = (nome, v, t0, t1) => {
    const qs = quartos[nome](...v), [p0, p1] = [pontoDe(qs, t0), pontoDe(qs, t1)];
    if (nome === 'esfera') return 2 * Math.PI * v[0] * (p1[1] - p0[1]);
    const fi = (p, t) => { const f = Math.atan2(p[1], p[0] - v[0]); return f < 0 || (t === 1 && f === 0) ? f + 2 * Math.PI : f; };
    const [f0, f1] = [fi(p0, t0), fi(p1, t1)];
    return 2 * Math.PI * v[1] * (v[0] * (f1 - f0) + v[1] * (Math.sin(f1) - Math.sin(f0)));
  };
  for (const [nome, v, t0, t1] of [['esfera', [1], 0.1, 0.4], ['esfera', [1], 0.3, 0.7], ['esfera', [2.5], 0.45, 0.55], ['toro', [3, 1], 0.1, 0.6], ['toro', [3, 1], 0.7, 0.95]]) {
    it(`the band ${t0}..${t1} of ${nome}:${v}: its area to 1e-12 of the closed form, its Gauss image's signed area its ∫K dA`, async () => {
      const p = await a.Pagina.de(ambiente, `?perfil=${nome}:${v.join(',')}&banda=${t0},${t1}&gauss=1`);
      const valores = await p.page.$$eval('#integral-valores tr[data-campo]', (ls) =>
        Object.fromEntries(ls.map((l) => [l.dataset.campo, [...l.querySelectorAll('td[data-valor]')].map((c) => Number(c.dataset.valor))])));
      const area = areaFechada(nome, v, t0, t1);
      perto(valores.area[1], area, 1e-12 * area, 'band area');
      if (nome === 'esfera') perto(valores.total[1], area / v[0] ** 2, 1e-12 * area, 'on a sphere ∫K dA = area / R²');
      // the band's image on the sheets of the map adds up to the band's integral
      const [folhas, areas] = await p.page.$eval('#gauss-vista', (e) => [Number(e.dataset.folhas), JSON.parse(e.dataset.bandaAreas)]);
      assert.equal(folhas, nome === 'toro' ? 2 : 1);
      perto(areas.reduce((x, y) => x + y, 0), valores.total[1], 1e-12 * 4 * Math.PI, 'signed area of the image');
      if (nome === 'toro') assert.match(await p.texto('#gauss-folhas'), /covers the sphere twice/);
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }

  it('the totals rounding leaves near 0 print 0: the torus', async () => {
    const p = await a.Pagina.de(ambiente, '?perfil=toro:3,1');
    const total = await p.page.$eval('#integral-valores tr[data-campo="total"] td[data-valor]', (c) => [c.dataset.valor, c.textContent]);
    assert.deepEqual(total, ['0', '0 = 0π']);
    assert.match(await p.texto('#integral-valores tr[data-campo="total"]'), /2π \(dr\/ds at the start − dr\/ds at the end\)/);
    await p.fecha();
  });

  // At an umbilic every direction is principal: said, one circle, no direction's colour drawn.
  for (const [nome, consulta, umbilico] of [['the sphere anywhere', '?perfil=esfera:1&sonda=0.3,0.4', true], ['the viewer\'s pole', '?sonda=0,0', true],
    ['the viewer\'s profile at t = 0.5', '?sonda=0.5,0.3', false]]) {
    it(`${nome}: ${umbilico ? 'an umbilic' : 'not an umbilic'}`, async () => {
      const p = await a.Pagina.de(ambiente, consulta + '&circulos=1&indicatriz=1&zoom=0.8');
      assert.equal(await p.page.$eval('#sonda-licao', (e) => e.dataset.tipo), umbilico ? 'umbilic' : 'ellipse');
      const texto = await p.texto('#sonda-licao');
      assert.equal(/every direction is principal/.test(texto), umbilico);
      const s = await p.estado(), img = await p.imagem();
      const cor = (c) => { let n = 0; for (let i = 0; i < img.data.length; i += 4) if (a.distancia([img.data[i], img.data[i + 1], img.data[i + 2]], c.map((x) => 255 * x)) <= 20) ++n; return n; };
      const [d1, d2] = [cor(s.cores.d1), cor(s.cores.d2)];
      if (umbilico) assert.equal(d1 + d2, 0, `${d1}, ${d2} pixels in d1's and d2's colours`);
      else assert.ok(d1 > 50 && d2 > 50, `${d1}, ${d2} pixels in d1's and d2's colours`);
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }

  // The address always wins over the lecture's own start.
  for (const [consulta, esperado] of [['?aula=1&x=0&y=0', [0, 0, 'superficie']], ['?aula=1', [20, 30, 'superficie']], ['?aula=1&x=5&vista=arame', [5, 30, 'arame']]]) {
    it(`the address wins over aula: ${consulta}`, async () => {
      const p = await a.Pagina.de(ambiente, consulta, { width: 1280, height: 800 });
      const s = await p.estado();
      assert.deepEqual([s.xRot, s.yRot, await p.page.$eval('#vista', (e) => e.value)], esperado);
      await p.fecha();
    });
  }

  // 100 CSS pixels across the view turn it 50° whatever the screen's density and the canvas's size.
  for (const [densidade, consulta, tela] of [[1, '', { width: 1300, height: 1900 }], [3, '', { width: 1300, height: 1900 }],
    [1, '?aula=1', { width: 1920, height: 1080 }], [3, '?aula=1', { width: 390, height: 844 }]]) {
    it(`a drag turns the view by CSS pixels at density ${densidade}${consulta ? ', ' + consulta : ''}`, async () => {
      const p = await a.Pagina.de(ambiente, consulta, { ...tela, deviceScaleFactor: densidade });
      const antes = await p.estado();
      const r = await p.page.$eval('#canvas', (c) => { const b = c.getBoundingClientRect(); return [b.x + b.width / 2, b.y + b.height / 2, c.width / b.width]; });
      if (consulta) perto(r[2], densidade, 0.02, 'the canvas drawn at the screen\'s density');
      await p.page.mouse.move(r[0] - 50, r[1]);
      await p.page.mouse.down();
      await p.page.mouse.move(r[0] + 50, r[1], { steps: 4 });
      await p.page.mouse.up();
      await p.quadro();
      perto((await p.estado()).yRot - antes.yRot, 50, 1e-9, 'degrees about the axis');
      await p.fecha();
    });
  }

  for (const [tela, densidade] of [[{ width: 844, height: 390 }, 3], [{ width: 390, height: 844 }, 3], [{ width: 1920, height: 1080 }, 1]]) {
    it(`aula=1 at ${tela.width} × ${tela.height}: no sideways scroll, the view and its buttons on screen, the key on screen, sizes`, async () => {
      const p = await a.Pagina.de(ambiente, '?aula=1&gauss=1&grafico=K,H&sonda=0.5,2.1', { ...tela, deviceScaleFactor: densidade });
      const m = await p.page.evaluate(() => {
        const r = (i) => document.getElementById(i).getBoundingClientRect().toJSON();
        const visiveis = [...document.querySelectorAll('#paineis *, #quadro *')].filter((e) => e.offsetParent && !e.closest('svg') &&
          [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim()));
        const g = document.getElementById('gauss-vista');
        return { largura: document.documentElement.scrollWidth, canvas: r('canvas'), botoes: r('botoes'), legenda: r('legenda'),
          texto: Math.min(...visiveis.map((e) => parseFloat(getComputedStyle(e).fontSize))),
          grafico: Math.min(...[...document.querySelectorAll('#grafico-svg text')].map((t) => t.getBoundingClientRect().height)),
          gauss: g.width / g.getBoundingClientRect().width };
      });
      assert.ok(m.largura <= tela.width, `the page ${m.largura} px wide`);
      assert.ok(m.canvas.bottom <= tela.height, `the view ends at ${m.canvas.bottom}`);
      if (tela.width > tela.height) {
        assert.ok(m.botoes.bottom <= tela.height, `the buttons end at ${m.botoes.bottom}`);
        assert.ok(m.legenda.left >= m.canvas.right && m.legenda.top < tela.height && m.legenda.top >= 0, `the key at ${m.legenda.left}, ${m.legenda.top}`);
      } else {
        assert.ok(m.legenda.top < tela.height, `the key at ${m.legenda.top}`);
      }
      if (tela.width === 1920) assert.ok(m.texto >= 18, `text ${m.texto} px`);
      assert.ok(m.grafico >= 14, `the plot's labels ${m.grafico} px`);
      perto(m.gauss, densidade, 0.02, 'the Gauss map drawn at the screen\'s density');
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }

  it('escala= makes the lecture\'s text larger, and a refused one is named', async () => {
    const p = await a.Pagina.de(ambiente, '?aula=1&escala=1.5', { width: 1920, height: 1080 });
    assert.equal(await p.page.$eval('#integral-valores td', (e) => parseFloat(getComputedStyle(e).fontSize)), 27);
    await p.fecha();
    const r = await a.Pagina.de(ambiente, '?aula=1&escala=9');
    assert.match(await r.texto('#avisos'), /escala must be/);
    await r.fecha();
  });

  it('g K and m H set the shaded surface\'s quantity too', async () => {
    const p = await a.Pagina.de(ambiente, '?vista=superficie&quantidade=k1');
    for (const [botao, q] of [['g', 'K'], ['m', 'H'], ['g', 'K']]) {
      await p.page.click(`#botoes button[data-tecla="${botao}"]`);
      await p.quadro();
      assert.equal(await p.page.$eval('#quantidade', (e) => e.value), q, botao);
      assert.equal(new URL(p.endereco()).searchParams.get('quantidade'), q === 'K' ? null : q);
    }
    await p.fecha();
  });

  for (const [consulta, aviso, preset] of [['?perfil=toro:1,3', /profile was refused: perfil "toro:1,3"/, ''], ['?pontos=1,2,3', /profile was refused: pontos/, 'viewer'],
    ['?perfil=toro:3,1', null, 'toro'], ['?pontos=2,0,2,1,2,2,2,3', null, 'cilindro']]) {
    it(`the profile of the link in the warnings and the preset list: ${consulta}`, async () => {
      const p = await a.Pagina.de(ambiente, consulta);
      const texto = await p.texto('#avisos');
      if (aviso) assert.match(texto, aviso);
      else assert.equal(await p.page.$eval('#avisos', (e) => e.hidden), true);
      assert.equal(await p.page.$eval('#predefinidos', (e) => e.value), aviso && !preset ? 'viewer' : preset);
      await p.fecha();
    });
  }
});

describe('the overlays\' lines on the shaded surface', () => {
  // The cylinder seen from the front, picked where it faces the view: the circle along d1
  // (k = 0) is a vertical line through the point, across which its width is counted, in the
  // screen's pixels.
  for (const densidade of [1, 3]) {
    it(`2 CSS pixels wide at density ${densidade}`, async () => {
      const p = await a.Pagina.de(ambiente, `?aula=1&pontos=${CILINDRO.join(',')}&sonda=0.5,${Math.PI / 2}&circulos=1&x=0&y=0`,
        { width: 1280, height: 800, deviceScaleFactor: densidade });
      const s = await p.estado(), img = await p.imagem();
      const e = await p.page.evaluate(() => estadoPagina.le('escolhido'));
      const [c, l] = a.pixelDe(e.position, s.xRot, s.yRot, s.zoom, s.centro).map((v) => (v * img.width) / 512);
      const d1 = s.cores.d1.map((v) => 255 * v);
      for (const linha of [Math.round(l - 0.2 * img.height), Math.round(l + 0.15 * img.height)]) {
        let largura = 0;
        for (let x = Math.round(c - 8 * densidade); x <= c + 8 * densidade; ++x) {
          const i = 4 * (linha * img.width + x);
          if (a.distancia([img.data[i], img.data[i + 1], img.data[i + 2]], d1) <= 40) ++largura;
        }
        assert.ok(largura >= 2 * densidade && largura <= 3 * densidade, `${largura} pixels across the line at row ${linha}`);
      }
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }

  it('the part behind the surface dimmed, the part in front at full colour: the umbilic circle on the sphere', async () => {
    const p = await a.Pagina.de(ambiente, '?aula=1&perfil=esfera:1&sonda=0.5,0.6&circulos=1&x=25&y=0', { width: 1280, height: 800 });
    const img = await p.imagem();
    let cheios = 0, fracos = 0;
    for (let i = 0; i < img.data.length; i += 4) {
      const px = [img.data[i], img.data[i + 1], img.data[i + 2]];
      if (a.distancia(px, [235, 235, 235]) <= 12) ++cheios;
      if (a.distancia(px, [94, 94, 94]) <= 12) ++fracos;
    }
    assert.ok(cheios > 300 && fracos > 300, `${cheios} pixels at full colour, ${fracos} dimmed`);
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });
});

describe('printed', () => {
  it('the view, the key, the probe, the plot and the Gauss map on one A4 page', async () => {
    const p = await a.Pagina.de(ambiente, '?aula=1&gauss=1&grafico=K,H&sonda=0.5,2.1&circulos=1&indicatriz=1', { width: 1920, height: 1080 });
    const pdf = Buffer.from(await p.page.pdf({ format: 'A4' })).toString('latin1');
    assert.equal((pdf.match(/\/Type\s*\/Page[^s]/g) || []).length, 1, 'pages');
    await p.page.emulateMediaType('print');
    const vistos = await p.page.evaluate(() => ['canvas', 'legenda', 'sonda', 'grafico', 'gauss'].map((i) => document.getElementById(i).getBoundingClientRect().height > 0));
    assert.deepEqual(vistos, [true, true, true, true, true]);
    await p.fecha();
  });
});
