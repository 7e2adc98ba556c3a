// The geodesic panel in headless Chromium: a link's paths drawn where the closed form puts
// them and nowhere else, the panel's numbers against Clairaut's relation, refused links, and
// the panel driving the picture and the address.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const a = require('./ajuda.js');

let ambiente;
before(async () => { ambiente = await a.abre(); });
after(async () => { await ambiente.fecha(); });

const CILINDRO = '2,0,2,1,2,2,2,3';  // r = 2, y = 3t
const g6 = (x) => Number(x.toPrecision(6)).toString();

// The cylinder's geodesics in closed form: helices t = t0 + s cos psi / 3, theta = theta0 +
// s sin psi / 2, up to the length or the rim; one polyline of model points per path of the fan.
function helices(t0, teta0, psi0, comprimento, leque) {
  const caminhos = [];
  for (let i = 0; i < leque; ++i) {
    const psi = (psi0 + 360 * i / leque) * Math.PI / 180, teta = teta0 * Math.PI / 180, c = Math.cos(psi);
    const borda = c > 1e-12 ? (1 - t0) * 3 / c : c < -1e-12 ? t0 * 3 / -c : Infinity;
    const fim = Math.min(comprimento, borda), pontos = [];
    for (let k = 0, n = Math.ceil(fim / 0.005); k <= n; ++k) {
      const s = fim * k / n, t = t0 + s * c / 3, u = teta + s * Math.sin(psi) / 2;
      pontos.push([2 * Math.cos(u), 3 * t, 2 * Math.sin(u)]);
    }
    caminhos.push(pontos);
  }
  return caminhos;
}

function distanciaAosCaminhos(q, caminhos) {
  let d = Infinity;
  for (const c of caminhos) for (let i = 1; i < c.length; ++i) d = Math.min(d, a.distanciaSegmento(q, c[i - 1], c[i]));
  return d;
}

// A bright pixel within a pixel of q that the paths changed.
function tracado(antes, depois, q) {
  for (let dy = -1; dy <= 1; ++dy)
    for (let dx = -1; dx <= 1; ++dx) {
      const x = Math.floor(q[0]) + dx, y = Math.floor(q[1]) + dy;
      if (x < 0 || y < 0 || x >= 512 || y >= 512) continue;
      const cor = a.pixel(depois, x, y);
      if (Math.max(...cor) >= 200 && a.distancia(cor, a.pixel(antes, x, y)) > 10) return true;
    }
  return false;
}

describe('a geodesic link', () => {
  const casos = [
    { nome: 'one helix, mode n', geodesica: [0.1, 20, 30, 6], leque: 1, teclas: '' },
    { nome: 'a fan of three, mode g', geodesica: [0.5, 0, 75, 12], leque: 3, teclas: 'g' },
    { nome: 'down to the open rim, mode m, the view turned', geodesica: [0.8, 200, -150, 10], leque: 1, teclas: 'm' + 'x'.repeat(20) + 'y'.repeat(30) },
    { nome: 'a fan of five, zoomed about a raised centre', geodesica: [0.3, 45, 10, 8], leque: 5, teclas: '', vista: '&zoom=1.6&centro=1.5&x=-15' },
  ];
  for (const caso of casos) {
    it(`${caso.nome}: draws its paths at the projected points and nowhere else`, async () => {
      const vista = caso.vista || '';
      const liso = await a.Pagina.de(ambiente, '?pontos=' + CILINDRO + vista);
      await liso.teclas(caso.teclas);
      const antes = await liso.imagem();
      await liso.fecha();
      const p = await a.Pagina.de(ambiente, '?pontos=' + CILINDRO + vista + '&geodesica=' + caso.geodesica.join(',') + '&leque=' + caso.leque);
      await p.teclas(caso.teclas);
      const depois = await p.imagem();
      const s = await p.page.evaluate(() => JSON.parse(Module.ccall('revolucao_estado', 'string', [], [])));
      const [t0, teta0, psi0, comprimento] = caso.geodesica;
      const caminhos = helices(t0, teta0, psi0, comprimento, caso.leque).map((c) => c.map((q) => a.pixelDe(q, s.xRot, s.yRot, s.zoom, s.centro)));

      // Every pixel the paths changed lies on one of them.
      let mudados = 0, fora = 0;
      for (let y = 0; y < 512; ++y)
        for (let x = 0; x < 512; ++x) {
          if (a.distancia(a.pixel(antes, x, y), a.pixel(depois, x, y)) <= 10) continue;
          ++mudados;
          if (distanciaAosCaminhos([x + 0.5, y + 0.5], caminhos) > 1.5) ++fora;
        }
      assert.ok(mudados > 100, `only ${mudados} pixels changed`);
      assert.equal(fora, 0, `${fora} of ${mudados} changed pixels lie off the paths`);
      // And every projected point of every path has a bright changed pixel beside it.
      let sem = 0, pontos = 0;
      for (const c of caminhos)
        for (const q of c) {
          ++pontos;
          if (!tracado(antes, depois, q)) ++sem;
        }
      assert.equal(sem, 0, `${sem} of ${pontos} projected points have no path drawn beside them`);
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }
});

describe('the panel', () => {
  it('shows Clairaut\'s c, its drift, the turning radius and where the path turns, as the closed forms say', async () => {
    const p = await a.Pagina.de(ambiente, '?geodesica=0.35,0,60,20');
    const valores = await p.page.$$eval('#geodesica-valores tr', (linhas) =>
      Object.fromEntries(linhas.map((l) => [l.dataset.campo, l.children[1].textContent])));
    const r = (t) => a.referencia(a.FIXO, t).x;
    const c = r(0.35) * Math.sin(Math.PI / 3);
    assert.equal(valores['c = r sin ψ'], g6(c));
    assert.equal(valores['turning radius |c|'], g6(Math.abs(c)));
    assert.ok(Number(valores['largest drift of c']) < 1e-10 * c, valores['largest drift of c']);
    // Leaving upwards it first turns where r falls back to |c|, past the bulge.
    let [baixo, alto] = [0.35, 0.75];
    for (let i = 0; i < 60; ++i) { const m = (baixo + alto) / 2; if (r(m) > c) baixo = m; else alto = m; }
    assert.match(valores['turns back at t'], new RegExp('^' + g6(baixo).replace('.', '\\.') + ' '));
    assert.equal(valores['traced'], '20 units');
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });

  it('follows psi, the length and the selected vertex, and keeps them in the address', async () => {
    const p = await a.Pagina.de(ambiente, '?pontos=' + CILINDRO);
    const plano = await p.imagem();
    await p.page.click('#geodesica-mostra');
    await p.page.$eval('#psi-numero', (e) => { e.value = '90'; e.dispatchEvent(new Event('input')); });
    await p.page.$eval('#comprimento', (e) => { e.value = '3'; e.dispatchEvent(new Event('input')); });
    await p.quadro();
    assert.equal(await p.page.$eval('#psi', (e) => e.value), '90');
    let g = new URL(p.endereco()).searchParams.get('geodesica');
    assert.equal(g, [1 / 30, 10, 90, 3].map(String).join(','));
    // A parallel of the cylinder, a third of the way round from ring 1 at sample 1.
    const arco = Array.from({ length: 31 }, (_, k) => { const u = (10 + k * 3 / 2 * 180 / Math.PI / 30) * Math.PI / 180; return a.pixelDe([2 * Math.cos(u), 0.1, 2 * Math.sin(u)]); });
    const imagem = await p.imagem();
    for (const q of arco) assert.ok(a.perto(imagem, q[0], q[1], 1, (cor) => Math.max(...cor) >= 200), `nothing drawn at ${q}`);
    await p.teclas('ww');
    g = new URL(p.endereco()).searchParams.get('geodesica');
    assert.equal(g, [3 / 30, 10, 90, 3].map(String).join(','));
    assert.match(await p.texto('#geodesica-inicio'), /ring 1, sample 3/);
    await p.page.click('#geodesica-mostra');
    await p.teclas('ss');
    assert.equal(new URL(p.endereco()).searchParams.get('geodesica'), null);
    assert.equal(a.diferentes(await p.imagem(), plano, 0), 0);
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });
});

describe('the start', () => {
  it('is the picked point until the vertex moves, and then the vertex', async () => {
    const p = await a.Pagina.de(ambiente, '?pontos=' + CILINDRO + '&sonda=0.5,1');
    await p.page.click('#geodesica-mostra');
    await p.quadro();
    assert.match(await p.texto('#geodesica-inicio'), /t = 0\.5, θ = 57\.2958° \(the picked point\)/);
    assert.equal(new URL(p.endereco()).searchParams.get('geodesica'), [0.5, 180 / Math.PI, 60, 20].map(String).join(','));
    // A helix from (t, theta) = (0.5, 1 rad) on the cylinder: its first steps lie at the picked point.
    const imagem = await p.imagem();
    const q = a.pixelDe([2 * Math.cos(1), 1.5, 2 * Math.sin(1)]);
    assert.ok(a.perto(imagem, q[0], q[1], 1, (cor) => Math.max(...cor) >= 200), `nothing drawn at the picked point ${q}`);
    await p.teclas('w');
    assert.match(await p.texto('#geodesica-inicio'), /ring 1, sample 2/);
    assert.equal(new URL(p.endereco()).searchParams.get('geodesica'), [2 / 30, 10, 60, 20].map(String).join(','));
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });
});

describe('the page\'s state', () => {
  it('is one copy that the probe, the address and the panel all read and follow', async () => {
    const p = await a.Pagina.de(ambiente, '?pontos=' + CILINDRO);
    await p.page.click('#geodesica-mostra');
    await p.page.evaluate(() => estadoPagina.define({
      escolhido: JSON.parse(Module.ccall('revolucao_marca_em', 'string', ['number', 'number'], [0.25, 2])) }));
    await p.quadro();
    assert.match(await p.texto('#geodesica-inicio'), /t = 0\.25, θ = 114\.592° \(the picked point\)/);
    assert.equal(await p.page.$eval('#sonda-ponto tr[data-campo="t"] td:last-child', (e) => e.textContent), '0.25');
    assert.equal(new URL(p.endereco()).searchParams.get('sonda'), '0.25,2');
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });
});

describe('a geodesic link at the limits', () => {
  const casos = [
    ['a fan of the most, 72', 'geodesica=0.5,0,60,2&leque=72', 72, '2 units'],
    ['shorter than the step', 'geodesica=0.5,0,60,0.0005', 1, '0.0005 units'],
    ['from the pole at t = 1', 'pontos=0,0,2,0,2,2,0,2&geodesica=1,0,30,2', 1, '2 units'],
    ['up through the pole at t = 1 and on', 'pontos=0,0,2,0,2,2,0,2&geodesica=0.5,0,0,10', 1, '10 units, through the pole'],
  ];
  let plano;
  before(async () => { const p = await a.Pagina.de(ambiente); plano = await p.imagem(); await p.fecha(); });
  for (const [nome, consulta, caminhos, tracado] of casos) {
    it(`${nome}: traced and drawn whole`, async () => {
      const p = await a.Pagina.de(ambiente, '?' + consulta);
      assert.equal(await p.texto('#geodesica-mensagem'), '');
      assert.equal(await p.texto('#geodesica-valores tr[data-campo="traced"] td:last-child'), tracado);
      const v = await p.page.evaluate(() => JSON.parse(Module.ccall('revolucao_geodesica_vertices', 'string', [], [])));
      assert.equal(v.length, caminhos);
      for (const c of v) assert.ok(c.length >= 6, `a path of ${c.length / 3} points`);
      if (caminhos > 1) assert.ok(a.diferentes(await p.imagem(), plano, 10) > 0, 'nothing drawn');
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }
});

describe('a refused geodesic link', () => {
  const casos = [
    ['t off the profile', 'geodesica=1.5,0,60,5', 't must lie on the profile'],
    ['three numbers', 'geodesica=0.5,0,60', 'four finite numbers'],
    ['not a number', 'geodesica=0.5,0,abc,5', 'four finite numbers'],
    ['an infinity', 'geodesica=0.5,0,Infinity,5', 'four finite numbers'],
    ['zero length', 'geodesica=0.5,0,60,0', 'greater than 0 and at most 10000'],
    ['too long', 'geodesica=0.5,0,60,10001', 'greater than 0 and at most 10000'],
    ['an empty fan', 'geodesica=0.5,0,60,5&leque=0', 'whole number from 1 to 72'],
    ['a fraction of a fan', 'geodesica=0.5,0,60,5&leque=2.5', 'whole number from 1 to 72'],
    ['too big a fan', 'geodesica=0.5,0,60,5&leque=73', 'whole number from 1 to 72'],
  ];
  let plano;
  before(async () => { const p = await a.Pagina.de(ambiente); plano = await p.imagem(); await p.fecha(); });
  for (const [nome, consulta, trecho] of casos) {
    it(`${nome}: says why and draws nothing`, async () => {
      const p = await a.Pagina.de(ambiente, '?' + consulta);
      const texto = await p.texto('#geodesica-mensagem');
      assert.match(texto, /^The link's geodesic was refused: /);
      assert.ok(texto.includes(trecho), texto);
      assert.equal(a.diferentes(await p.imagem(), plano, 0), 0);
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }
});

describe('geodesics on a chain', () => {
  // The bridge's answer and drawn vertices for one geodesic on the chain `perfil`.
  const traca = (p, perfil, t, teta, psi, comprimento) => p.page.evaluate((...args) => ({
    r: JSON.parse(Module.ccall('revolucao_geodesica_cadeia', 'string', ['string', 'number', 'number', 'number', 'number', 'number'], args)),
    v: JSON.parse(Module.ccall('revolucao_geodesica_vertices', 'string', [], [])),
  }), perfil, t, teta, psi, comprimento, 1);
  // On toro:3,1 from the outer equator (r = 4): |c| < R - r = 2 circles the tube through the
  // inner equator, never turning; 2 < |c| < 4 turns back on the circles r = |c|.
  const casos = [
    { nome: 'a torus, circling', perfil: 'toro:3,1', t: 0, psi: 20, r0: 4, circula: true },
    { nome: 'a torus, oscillating', perfil: 'toro:3,1', t: 0, psi: 60, r0: 4, circula: false },
    { nome: 'a great circle from the sphere\'s equator, a joint', perfil: 'esfera:2', t: 0.5, psi: 30, r0: 2, circula: false },
  ];
  for (const caso of casos) {
    it(`${caso.nome}: Clairaut's c, the turns and the drawn path as the closed forms say`, async () => {
      const p = await a.Pagina.de(ambiente);
      const { r, v } = await traca(p, caso.perfil, caso.t, 0, caso.psi, 30);
      const c = caso.r0 * Math.sin(caso.psi * Math.PI / 180);
      assert.ok(Math.abs(r.c - c) < 1e-14, `c = ${r.c}, not ${c}`);
      assert.ok(r.deriva < 1e-10 * c, `drift ${r.deriva}`);
      assert.equal(r.fim, 'comprimento');
      assert.equal(r.s, 30);
      if (caso.circula) {
        assert.equal(r.retornos, 0);
        assert.ok(r.voltas >= 2, `${r.voltas} turns round the tube`);
      } else {
        assert.ok(r.retornos >= 4, `${r.retornos} turns`);
        assert.ok(Math.abs(r.voltas) <= 1, `${r.voltas} turns round the tube`);
      }
      // Every vertex drawn on the surface (float coordinates) and never inside r = |c|.
      const sobre = caso.perfil.startsWith('toro')
        ? (x, y, z) => Math.hypot(Math.hypot(x, z) - 3, y) - 1
        : (x, y, z) => Math.hypot(x, y, z) - 2;
      assert.equal(v.length, 1);
      for (let k = 0; k < v[0].length; k += 3) {
        const [x, y, z] = v[0].slice(k, k + 3);
        assert.ok(Math.abs(sobre(x, y, z)) < 1e-6, `vertex ${k / 3} off the surface`);
        assert.ok(Math.hypot(x, z) > Math.abs(c) - 1e-6, `vertex ${k / 3} inside r = |c|`);
      }
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }

  it('refuses a chain the reader or the builder refuses, in a sentence, and draws nothing', async () => {
    const p = await a.Pagina.de(ambiente);
    for (const [perfil, trecho] of [['toro:1,3', 'R > r > 0'], ['0,0 1,1', ''], ['"2,0 2"', '']]) {
      const { r, v } = await traca(p, perfil, 0.5, 0, 30, 5);
      assert.equal(typeof r.erro, 'string', JSON.stringify(r));
      assert.ok(r.erro.includes(trecho), r.erro);
      assert.deepEqual(v, []);
    }
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });
});
