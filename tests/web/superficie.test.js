// The shaded surface, the lines over the views and picking, in Chromium, against the closed
// forms (ajuda.js) and the maps' published colours: pixels where the exact value and the
// light say, zero lines at the roots of the closed forms and nothing else new, and a picked
// point that is the exact point under the pointer.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const a = require('./ajuda.js');

let ambiente;
before(async () => { ambiente = await a.abre(); });
after(async () => { await ambiente.fecha(); });

const VIRIDIS = ['440154', '46327e', '3b528b', '2c728e', '21918c', '28ae80', '5ec962', 'addc30', 'fde725']
  .map((h) => [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16)));
const DIVERGENTE = [[59, 76, 192], [221, 221, 221], [180, 4, 38]];
const linear = (paradas, u) => {
  const x = Math.min(1, Math.max(0, u)) * (paradas.length - 1), i = Math.min(paradas.length - 2, Math.floor(x)), f = x - i;
  return paradas[i].map((c, j) => c + f * (paradas[i + 1][j] - c));
};
// Each map as its own statement: u in 0..1 to 0..255.
const MAPAS = {
  rampa: (u) => (u < 0.5 ? [255 * (1 - 2 * u), 255 * 2 * u, 0] : [0, 255 * (1 - 2 * (u - 0.5)), 255 * 2 * (u - 0.5)]),
  divergente: (u) => linear(DIVERGENTE, u),
  viridis: (u) => linear(VIRIDIS, u),
};
const LUZ = [0.3, 0.4, 1].map((x) => x / Math.hypot(0.3, 0.4, 1));

// A vector turned as the view turns it: yRot about Y, then xRot about X.
function gira(v, xRot, yRot) {
  const b = yRot * Math.PI / 180, c = xRot * Math.PI / 180;
  const x = Math.cos(b) * v[0] + Math.sin(b) * v[2], z = -Math.sin(b) * v[0] + Math.cos(b) * v[2];
  return [x, Math.cos(c) * v[1] - Math.sin(c) * z, Math.sin(c) * v[1] + Math.cos(c) * z];
}

// The closed forms at (t, u) of the profile P: position, normal and the four quantities.
function exato(P, t, u) {
  const r = a.referencia(P, t), v = Math.hypot(r.dx, r.dy), c = Math.cos(u), s = Math.sin(u);
  const q = a.curvaturas(r);
  const km = (r.ddx * r.dy - r.dx * r.ddy) / (v * v * v);
  const kp = r.x === 0 ? km : -r.dy / (r.x * v);
  return { ponto: [r.x * c, r.y, r.x * s], normal: [r.dy * c / v, -r.dx / v, r.dy * s / v], K: q.K, H: q.H, k1: Math.max(km, kp), k2: Math.min(km, kp) };
}

// The area each vertex of the N x M grid holds (a third of each triangle it is in), per
// parallel: every ring alike. Quads split by (i,k)-(i+1,k+1); no poles on these profiles.
function areasPorParalelo(P, N, M) {
  const X = (k, i) => exato(P, k / M, 2 * Math.PI * i / N).ponto;
  const area = (p, q, r) => {
    const e = [0, 1, 2].map((j) => q[j] - p[j]), f = [0, 1, 2].map((j) => r[j] - p[j]);
    return Math.hypot(e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]) / 2;
  };
  const A1 = [], A2 = [];
  for (let k = 0; k < M; ++k) {
    A1.push(area(X(k, 0), X(k + 1, 0), X(k + 1, 1)));
    A2.push(area(X(k, 0), X(k + 1, 1), X(k, 1)));
  }
  return Array.from({ length: M + 1 }, (_, k) => ((k < M ? A1[k] + 2 * A2[k] : 0) + (k > 0 ? 2 * A1[k - 1] + A2[k - 1] : 0)) / 3);
}

function faixaEsperada(P, N, M, quantidade, faixa) {
  const v = Array.from({ length: M + 1 }, (_, k) => exato(P, k / M, 0)[quantidade]);
  if (faixa === 'dados') return [Math.min(...v), Math.max(...v)];
  if (faixa === 'simetrica') { const m = Math.max(...v.map(Math.abs)); return [-m, m]; }
  const w = areasPorParalelo(P, N, M), ordem = v.map((_, i) => i).sort((i, j) => v[i] - v[j]);
  const total = w.reduce((s, x) => s + x, 0);
  const pct = (f) => { let s = 0; for (const i of ordem) { s += w[i]; if (s >= f * total) return v[i]; } return v[ordem.at(-1)]; };
  return [pct(0.02), pct(0.98)];
}

const PARABOLOIDE = [[0, 0], [1, 0], [2, 1], [3, 3]];
const CINTURA = [[2, 0], [0.5, 1], [0.5, 2], [2, 3]];

describe('the shaded surface', () => {
  const casos = [
    ['K', 'divergente', 'simetrica', a.FIXO, '0,0,6,0,-1,4,3,4'],
    ['H', 'viridis', 'dados', a.FIXO, '0,0,6,0,-1,4,3,4'],
    ['k1', 'rampa', 'dados', CINTURA, '2,0,0.5,1,0.5,2,2,3'],
    ['k2', 'viridis', 'p2-98', PARABOLOIDE, '0,0,1,0,2,1,3,3'],
    ['K', 'rampa', 'p2-98', a.FIXO, '0,0,6,0,-1,4,3,4'],
  ];
  for (const [quantidade, mapa, faixa, P, pontos] of casos) {
    it(`${quantidade} on ${mapa} over ${faixa}: the lit colour of the exact value at the grid's vertices`, async () => {
      const [N, M, xRot, yRot] = [60, 48, -10, 40];  // from a little below: no part hides another's near side
      const p = await a.Pagina.de(ambiente, `?pontos=${pontos}&vista=superficie&resolucao=${N},${M}&quantidade=${quantidade}&mapa=${mapa}&faixa=${faixa}&x=${xRot}&y=${yRot}`);
      const s = await p.estado();
      const img = await p.imagem();
      const [menor, maior] = faixaEsperada(P, N, M, quantidade, faixa);
      let vistos = 0, certos = 0;
      const erros = [];
      for (let k = 2; k < M - 1; k += 3)
        for (let i = 0; i < N; i += 2) {
          const e = exato(P, k / M, 2 * Math.PI * i / N);
          const n = gira(e.normal, xRot, yRot);
          // on the near side of its parallel, and away from silhouettes
          if (gira([Math.cos(2 * Math.PI * i / N), 0, Math.sin(2 * Math.PI * i / N)], xRot, yRot)[2] < 0.3 || Math.abs(n[2]) < 0.3) continue;
          const [c, l] = a.pixelDe(e.ponto, xRot, yRot, s.zoom, s.centro);
          if (c < 2 || l < 2 || c > 509 || l > 509) continue;
          const m = Math.max(Math.abs(menor), Math.abs(maior));
          const u = mapa === 'divergente' ? 0.5 + 0.5 * e[quantidade] / m : (e[quantidade] - menor) / (maior - menor);
          const luz = 0.3 + 0.7 * Math.abs(n[0] * LUZ[0] + n[1] * LUZ[1] + n[2] * LUZ[2]);
          const esperado = MAPAS[mapa](Math.min(1, Math.max(0, u))).map((x) => x * luz);
          ++vistos;
          if (a.perto(img, c, l, 1, (q) => a.distancia(q, esperado) <= 6)) ++certos;
          else if (erros.length < 5) erros.push(`t=${k}/${M} i=${i}: ${a.pixel(img, Math.floor(c), Math.floor(l))} vs ${esperado.map(Math.round)}`);
        }
      assert.ok(vistos >= 40, `${vistos} vertices in view`);
      // a few may be hidden behind a nearer part of the solid
      assert.ok(certos >= 0.9 * vistos, `${certos} of ${vistos}: ${erros.join('; ')}`);
      const legenda = await p.texto('#legenda');
      if (faixa === 'p2-98') assert.match(legenda, /≤ .*≥ /s);
      if (mapa !== 'divergente') {
        // the histogram: each bar's height against the area in its bin, from the test's own areas
        const w = areasPorParalelo(P, N, M), h = new Array(40).fill(0);
        for (let k = 0; k <= M; ++k) {
          const v = exato(P, k / M, 0)[quantidade];
          h[Math.min(39, Math.max(0, Math.floor((v - menor) / (maior - menor) * 40)))] += w[k];
        }
        const alturas = await p.page.$$eval('#histograma div', (d) => d.map((e) => parseFloat(e.style.height)));
        const alto = Math.max(...h);
        assert.equal(alturas.length, 40);
        alturas.forEach((x, i) => assert.ok(Math.abs(x - 100 * h[i] / alto) <= 0.5, `bin ${i}: ${x} % vs ${100 * h[i] / alto} %`));
      }
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }

  it('a constant quantity: one colour, said so', async () => {
    const p = await a.Pagina.de(ambiente, '?pontos=2,0,2,1,2,2,2,3&vista=superficie&quantidade=H&mapa=viridis');
    assert.equal(await p.texto('#legenda-constante'), 'constant: -0.25');
    assert.equal(await p.page.$('#barra'), null);
    const img = await p.imagem();
    const [c, l] = a.pixelDe([0, 1.5, 2]);  // the front, facing the viewer
    const esperado = MAPAS.viridis(0.5).map((x) => x * (0.3 + 0.7 * LUZ[2]));
    assert.ok(a.perto(img, c, l, 1, (q) => a.distancia(q, esperado) <= 4), `${a.pixel(img, Math.floor(c), Math.floor(l))} vs ${esperado}`);
    await p.fecha();
  });

  it('keeps the viewer\'s wireframe picture when switched back', async () => {
    const p = await a.Pagina.de(ambiente);
    const antes = await p.imagem();
    await p.page.select('#vista', 'superficie');
    await p.quadro();
    assert.ok(a.diferentes(antes, await p.imagem(), 8) > 20000);
    await p.page.select('#vista', 'arame');
    await p.quadro();
    assert.ok(a.diferentes(antes, await p.imagem(), 8) < 20);
    assert.equal(new URL(p.endereco()).searchParams.get('vista'), null);
    await p.fecha();
  });
});

// The closed form's roots of f on [0, 1] by bisection on a fine grid.
function raizes(f) {
  const r = [];
  for (let i = 0; i < 4096; ++i) {
    let [x0, x1] = [i / 4096, (i + 1) / 4096];
    if (f(x1) === 0) { r.push(x1); continue; }
    if (Math.sign(f(x0)) * Math.sign(f(x1)) >= 0) continue;
    for (let j = 0; j < 60; ++j) { const m = (x0 + x1) / 2; if (Math.sign(f(m)) === Math.sign(f(x0))) x0 = m; else x1 = m; }
    r.push((x0 + x1) / 2);
  }
  return r;
}

describe('zero lines', () => {
  it('are circles at the exact t where K and H vanish, listed in the legend, and nothing else is new', async () => {
    const P = a.FIXO;
    const zerosK = raizes((t) => a.curvaturas(a.referencia(P, t)).K);
    const zerosH = raizes((t) => a.curvaturas(a.referencia(P, t)).H);
    const [xRot, yRot] = [30, 15];
    const sem = await a.Pagina.de(ambiente, `?x=${xRot}&y=${yRot}&modo=g`);
    const antes = await sem.imagem();
    await sem.fecha();
    const p = await a.Pagina.de(ambiente, `?x=${xRot}&y=${yRot}&modo=g&zeros=1`);
    const ts = await p.page.$$eval('#legenda-linhas li[data-t]', (l) => l.map((e) => [e.dataset.zero, Number(e.dataset.t)]));
    assert.deepEqual(ts.map(([q]) => q), [...zerosK.map(() => 'K'), ...zerosH.map(() => 'H')]);
    [...zerosK, ...zerosH].forEach((t, i) => assert.ok(Math.abs(ts[i][1] - t) <= 1e-11, `${ts[i]} vs ${t}`));
    const img = await p.imagem();
    const s = await p.estado();
    const cores = { K: s.cores.zeroK.map((x) => 255 * x), H: s.cores.zeroH.map((x) => 255 * x) };
    const circulos = ts.map(([q, t]) => {
      const r = a.referencia(P, t);
      return { q, pontos: Array.from({ length: 120 }, (_, i) => a.pixelDe([r.x * Math.cos(i * Math.PI / 60), r.y, r.x * Math.sin(i * Math.PI / 60)], xRot, yRot)) };
    });
    for (const { q, pontos } of circulos) {
      const achados = pontos.filter(([c, l]) => a.perto(img, c, l, 1, (x) => a.distancia(x, cores[q]) <= 8)).length;
      assert.ok(achados >= 0.9 * pontos.length, `${q}: ${achados} of ${pontos.length} points of the circle drawn`);
    }
    // every changed pixel is on one of the circles
    let fora = 0;
    for (let l = 0; l < 512; ++l)
      for (let c = 0; c < 512; ++c)
        if (a.distancia(a.pixel(img, c, l), a.pixel(antes, c, l)) > 8 &&
          !circulos.some(({ pontos }) => pontos.some(([x, y], i) => a.distanciaSegmento([c, l], [x, y], pontos[(i + 1) % pontos.length]) <= 2))) ++fora;
    assert.ok(fora <= 5, `${fora} pixels changed away from the circles`);
    await p.fecha();
  });

  it('contours list levels evenly spaced over the range, each at its exact t', async () => {
    const p = await a.Pagina.de(ambiente, '?pontos=0,0,1,0,2,1,3,3&vista=superficie&quantidade=H&contornos=3');
    const itens = await p.page.$$eval('#legenda-linhas li[data-contorno]', (l) => l.map((e) => [Number(e.dataset.contorno), Number(e.dataset.t)]));
    const [menor, maior] = faixaEsperada(PARABOLOIDE, 144, 120, 'H', 'dados');
    const niveis = [...new Set(itens.map(([n]) => n))];
    assert.equal(niveis.length, 3);
    niveis.forEach((n, i) => assert.ok(Math.abs(n - (menor + (i + 1) * (maior - menor) / 4)) <= 1e-12 * Math.abs(menor)));
    for (const [nivel, t] of itens) assert.ok(Math.abs(a.curvaturas(a.referencia(PARABOLOIDE, t)).H - nivel) <= 1e-10, `H(${t}) vs ${nivel}`);
    await p.fecha();
  });
});

describe('picking', () => {
  for (const [consulta, P, alvos] of [
    // (t, theta) on the near side: theta about yRot + 90 degrees
    ['?vista=superficie&x=20&y=30', a.FIXO, [[0.3, 2.1], [0.62, 2.5], [0.9, 1.7]]],
    ['?modo=m&x=-10', a.FIXO, [[0.25, 1.3], [0.8, 1.9]]],
    ['?pontos=0,0,1,0,2,1,3,3&vista=superficie&zoom=1.3&centro=1&x=40', PARABOLOIDE, [[0.5, 1.2], [0.95, 1.6]]],
  ]) {
    it(`selects the exact point under the pointer: ${consulta}`, async () => {
      const p = await a.Pagina.de(ambiente, consulta);
      const s = await p.estado();
      const [x0, y0, k] = await p.canto();
      for (const [t, u] of alvos) {
        const e = exato(P, t, u);
        const [c, l] = a.pixelDe(e.ponto, s.xRot, s.yRot, s.zoom, s.centro);
        await p.page.mouse.click(x0 + c * k, y0 + l * k);
        await p.quadro();
        const v = await p.page.$$eval('#sonda-ponto tr', (r) => Object.fromEntries(r.map((e) => [e.dataset.campo, e.children[1].textContent])));
        const tp = Number(v.t), up = Number(v['θ (rad)']);
        // the point shown lies under the pixel clicked, and its values are the exact ones there
        const q = exato(P, tp, up);
        const [cq, lq] = a.pixelDe(q.ponto, s.xRot, s.yRot, s.zoom, s.centro);
        // (the pointer's position reaches the page to about 1e-5 pixel)
        assert.ok(Math.hypot(cq - c, lq - l) <= 2e-3, `picked (${tp}, ${up}) lies at (${cq}, ${lq}), clicked (${c}, ${l})`);
        assert.ok(Math.abs(tp - t) <= 0.02 && Math.abs(up - u) <= 0.05, `picked (${tp}, ${up}) aimed at (${t}, ${u})`);
        for (const nome of ['K', 'H', 'k1', 'k2']) assert.ok(Math.abs(Number(v[nome]) - q[nome]) <= 1e-8 * Math.max(1, Math.abs(q[nome])), `${nome} ${v[nome]} vs ${q[nome]}`);
        const pos = v.position.slice(1, -1).split(', ').map(Number);
        pos.forEach((x, i) => assert.ok(Math.abs(x - q.ponto[i]) <= 1e-8 * Math.max(1, Math.abs(q.ponto[i]))));
        // the marker is drawn there
        const img = await p.imagem();
        const marca = s.cores.marca.map((x) => 255 * x);
        assert.ok(a.perto(img, c, l, 3, (x) => a.distancia(x, marca) <= 10), 'no marker at the point');
      }
      // a pick in the address opens the same point
      const url = new URL(p.endereco());
      const [ts, us] = url.searchParams.get('sonda').split(',').map(Number);
      const q = await a.Pagina.de(ambiente, url.search);
      const v = await q.page.$$eval('#sonda-ponto tr', (r) => Object.fromEntries(r.map((e) => [e.dataset.campo, e.children[1].textContent])));
      assert.ok(Math.abs(Number(v.t) - ts) <= 1e-8 && Math.abs(Number(v['θ (rad)']) - us) <= 1e-8);
      await Promise.all([p.fecha(), q.fecha()]);
    });
  }

  it('says so when nothing is under the pointer', async () => {
    const p = await a.Pagina.de(ambiente, '?vista=superficie');
    const [x0, y0] = await p.canto();
    await p.page.mouse.click(x0 + 10, y0 + 500);
    await p.quadro();
    assert.match(await p.texto('#sonda'), /No surface under the pointer/);
    assert.equal(new URL(p.endereco()).searchParams.get('sonda'), null);
    await p.fecha();
  });
});

describe('refused settings', () => {
  for (const [consulta, nome] of [['?vista=sombreada', 'vista'], ['?resolucao=2,10', 'resolucao'], ['?resolucao=721,600', 'resolucao'],
    ['?resolucao=144', 'resolucao'], ['?quantidade=k3', 'quantidade'], ['?mapa=jet', 'mapa'], ['?faixa=p5-95', 'faixa'],
    ['?zeros=yes', 'zeros'], ['?contornos=-1', 'contornos'], ['?contornos=51', 'contornos'], ['?direcoes=2', 'direcoes'],
    ['?sonda=2,0', 'sonda'], ['?sonda=0.5', 'sonda'], ['?diagonais=cruzadas', 'diagonais'], ['?tremor=0.5', 'tremor'],
    ['?tremor=-0.1', 'tremor'], ['?semente=-1', 'semente'], ['?semente=18446744073709551616', 'semente']]) {
    it(`${consulta} is named and its default used`, async () => {
      const p = await a.Pagina.de(ambiente, consulta + '&vista=superficie'.repeat(nome === 'vista' ? 0 : 1));
      assert.match(await p.texto('#avisos'), new RegExp('\\b' + nome + ' must be'));
      assert.equal(new URL(p.endereco()).searchParams.get(nome), nome === 'vista' ? null : null);
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }
});

describe('the settings', () => {
  const aplica = (p) => p.page.$$eval('#formulario-ajustes label', (ls) => Object.fromEntries(ls.map((l) => [l.querySelector('input,select').id, l.dataset.aplica])));
  it('say whether the view shown uses them', async () => {
    for (const [consulta, parados] of [['', ['resolucao', 'diagonais', 'tremor', 'semente', 'quantidade', 'mapa', 'faixa']],
      ['?contornos=3', ['resolucao', 'diagonais', 'tremor', 'semente', 'mapa', 'faixa']], ['?vista=superficie', []]]) {
      const p = await a.Pagina.de(ambiente, consulta);
      const v = await aplica(p);
      for (const [nome, sim] of Object.entries(v)) assert.equal(sim, parados.includes(nome) ? '0' : '1', `${consulta}: ${nome}`);
      assert.equal((await p.texto('#ajustes-nota')) === '', parados.length === 0);
      await p.fecha();
    }
  });

  it('give contours and ranges from the quantity\'s exact extremes, the same on any grid', async () => {
    const vistos = [];
    for (const grade of ['36,30', '288,240']) {
      const p = await a.Pagina.de(ambiente, `?vista=superficie&quantidade=H&faixa=simetrica&contornos=6&resolucao=${grade}`);
      vistos.push([await p.page.$$eval('[data-contorno]', (ls) => ls.map((l) => l.dataset.contorno)), await p.texto('#legenda-menor')]);
      await p.fecha();
    }
    assert.equal(vistos[0][0].length, 12);
    assert.deepEqual(vistos[0], vistos[1]);
  });
});

describe('grids at the limits', () => {
  const { spawnSync } = require('node:child_process');
  const CAPSULA = '0,0,2,0,2,2,0,2';  // on the axis at both ends
  // What revolucao_dados says of a grid it refuses, without its name.
  const motivo = (args) => String(spawnSync(process.env.REVOLUCAO_DADOS_BIN, [...args, '--ply', '-']).stderr).split('\n')[0].replace(/^revolucao_dados: /, '');

  it('the largest, 720,600, and the largest seed are taken', async () => {
    const p = await a.Pagina.de(ambiente, '?resolucao=720,600&tremor=0.1&semente=18446744073709551615');
    assert.equal(await p.texto('#avisos'), '');
    const q = new URL(p.endereco()).searchParams;
    assert.deepEqual([q.get('resolucao'), q.get('tremor'), q.get('semente')], ['720,600', '0.1', '18446744073709551615']);
    assert.match(await p.texto('#comando-ply'), / --grade 720,600 --tremor 0\.1 --semente 18446744073709551615 --ply -$/);
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });

  it('one the command refuses for the profile is refused by the page with the command\'s reason, from a link, the field or a new profile', async () => {
    const razao = motivo(['--pontos', CAPSULA, '--grade', '3,1']);
    assert.match(razao, /at least 2 steps/);
    const p = await a.Pagina.de(ambiente, `?pontos=${CAPSULA}&vista=superficie&resolucao=3,1`);
    assert.ok((await p.texto('#avisos')).includes('the grid 3,1 is refused: ' + razao), await p.texto('#avisos'));
    assert.equal(new URL(p.endereco()).searchParams.get('resolucao'), null);
    await p.page.$eval('#resolucao', (e) => { e.value = '3,1'; e.dispatchEvent(new Event('change', { bubbles: true })); });
    await p.quadro();
    assert.ok((await p.texto('#avisos')).includes(razao), await p.texto('#avisos'));
    assert.equal(await p.page.$eval('#resolucao', (e) => e.value), '144,120');
    await p.fecha();

    // the viewer's profile takes 3,1 (one end on the axis); the capsule applied then does not
    const q = await a.Pagina.de(ambiente, '?resolucao=3,1');
    assert.equal(await q.texto('#avisos'), '');
    await q.aplicaCampos(CAPSULA.split(','));
    assert.ok((await q.texto('#avisos')).includes(razao), await q.texto('#avisos'));
    assert.equal(new URL(q.endereco()).searchParams.get('resolucao'), null);
    assert.match(await q.texto('#comando-vtk'), / --grade 144,120 --vtk -$/);
    assert.deepEqual([...p.erros, ...q.erros], []);
    await q.fecha();
  });
});

describe('downloads', () => {
  const fs = require('node:fs');
  const os = require('node:os');
  const path = require('node:path');
  const { spawnSync } = require('node:child_process');
  const { PNG } = require('pngjs');

  const baixado = a.baixado;

  const casos = [
    ['', ['--qualidade', 'H']],
    ['&diagonais=alternadas&tremor=0.2&semente=7', ['--diagonais', 'alternadas', '--tremor', '0.2', '--semente', '7', '--qualidade', 'H']],
  ];
  for (const [grade, opcoes] of casos) {
    it(`are the command's bytes for the profile and grid shown${grade ? ' (' + grade.slice(1) + ')' : ''}, each beside its own command, and the canvas as PNG`, async () => {
      const pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'revolucao-baixa-'));
      try {
        const p = await a.Pagina.de(ambiente, '?pontos=0,0,1,0,2,1,3,3.5&vista=superficie&resolucao=24,18&quantidade=H&x=20' + grade);
        const cdp = await ambiente.browser.target().createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: pasta, eventsEnabled: true });
        for (const formato of ['vtk', 'csv', 'ply']) {
          const pagina = await baixado(p, cdp, pasta, '#baixa-' + formato);
          const args = (await p.texto('#comando-' + formato)).split(' ').slice(1);
          assert.deepEqual(args, ['--pontos', '0,0,1,0,2,1,3,3.5', '--grade', '24,18', ...opcoes, '--' + formato, '-']);
          const r = spawnSync(process.env.REVOLUCAO_DADOS_BIN, args, { maxBuffer: 1 << 28 });
          assert.equal(r.status, 0, String(r.stderr));
          assert.ok(r.stdout.length > 1000);
          assert.ok(pagina.equals(r.stdout), `${formato}: ${pagina.length} bytes from the page, ${r.stdout.length} from the command`);
        }
        // the picture, with its key (colour bar, quantity, range) in a strip under it
        const png = PNG.sync.read(await baixado(p, cdp, pasta, '#baixa-png'));
        assert.equal(png.width, 512);
        assert.ok(png.height > 512);
        const vista = new PNG({ width: 512, height: 512 });
        PNG.bitblt(png, vista, 0, 0, 512, 512, 0, 0);
        assert.ok(a.diferentes(vista, await p.imagem(), 8) < 20);
        await cdp.detach();
        await p.fecha();
      } finally {
        fs.rmSync(pasta, { recursive: true, force: true });
      }
    });
  }
});
