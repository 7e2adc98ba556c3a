// Formulas on the page: ?perfil= with the presets and a formula of its own, the total curvature
// of the catenoid against its closed form -4 pi tanh(h / c), the extremes of K of the catenoid
// and the hyperboloid against theirs, the torus's zero lines listed with their u, and the
// formula field: a formula applied, a refused one named with the profile shown kept.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const a = require('./ajuda.js');

let ambiente;
before(async () => { ambiente = await a.abre(); });
after(async () => { await ambiente.fecha(); });

function perto(x, y, tol, o_que) {
  assert.ok(Math.abs(x - y) <= tol, `${o_que}: ${x} against ${y}`);
}

describe('formulas on the page', () => {
  for (const [c, h] of [[1, 1], [2, 3]]) {
    it(`catenoide:${c},${h}: the total curvature is -4 pi tanh(h/c)`, async () => {
      const p = await a.Pagina.de(ambiente, `?perfil=catenoide:${c},${h}&banda=0.25,0.75&resolucao=288,240`);
      const valores = await p.page.$$eval('#integral-valores tr[data-campo]', (ls) =>
        Object.fromEntries(ls.map((l) => [l.dataset.campo, [...l.querySelectorAll('td[data-valor]')].map((e) => Number(e.dataset.valor))])));
      perto(valores.total[0], -4 * Math.PI * Math.tanh(h / c), 1e-12, 'total');
      // the band t in [1/4, 3/4] is u in [-h/2, h/2]
      perto(valores.total[1], -4 * Math.PI * Math.tanh(h / (2 * c)), 1e-12, 'band');
      const s = await p.estado();
      assert.equal(s.perfil, `catenoide:${c},${h}`);
      assert.ok(Math.abs(s.H) < 1e-6, `H = ${s.H}`);
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }

  // K = -1/(c^2 cosh^4(u/c)) on the catenoid and -c^2/(a^2 sinh^2 u + c^2 cosh^2 u)^2 on the
  // hyperboloid: least on the waist u = 0, largest on both rims u = -h and h.
  for (const [perfil, menor, maior, h] of [
    ['catenoide:1.5,2', -1 / 2.25, -1 / (2.25 * Math.cosh(2 / 1.5) ** 4), 2],
    ['hiperboloide:1,2,0.5', -1 / 4, -4 / (Math.sinh(0.5) ** 2 + 4 * Math.cosh(0.5) ** 2) ** 2, 0.5]]) {
    it(`${perfil}: the legend lists K's extremes with their u and t`, async () => {
      const p = await a.Pagina.de(ambiente, `?perfil=${perfil}&zeros=1`);
      const l = await p.page.evaluate(() => JSON.parse(Module.ccall('revolucao_legenda', 'string', [], [])));
      const e = l.extremosK;
      assert.equal(e.constante, false);
      perto(e.menor.valor, menor, 1e-14, 'least K');
      perto(e.maior.valor, maior, 1e-14, 'largest K');
      assert.equal(e.menor.t.length, 1);
      perto(e.menor.t[0], 0.5, 1e-7, 'the waist in t');
      perto(e.menor.u[0], 0, 2e-7 * h, 'the waist in u');
      assert.deepEqual(e.maior.t, [0, 1]);
      assert.deepEqual(e.maior.u, [-h, h]);
      // and the legend's list shows both, each with its parallels
      const itens = await p.page.$$eval('#legenda-linhas li[data-extremo^="K-"]', (l) => l.map((e) => [e.dataset.extremo, e.dataset.ts, e.textContent]));
      assert.deepEqual(itens.map(([q]) => q), ['K-menor', 'K-maior']);
      perto(Number(itens[0][1]), 0.5, 1e-7, 'the waist in the list');
      assert.equal(itens[1][1], '0 1');
      assert.match(itens[0][2], /^least K = -?\d\.\d+(e-?\d+)? at t = 0\.5\d* \(u = /);
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }

  it('the catenoid\'s H is listed as constant, with no places; with the zero lines off nothing is listed', async () => {
    const p = await a.Pagina.de(ambiente, '?perfil=catenoide:1,1&zeros=1');
    const legenda = () => p.page.evaluate(() => JSON.parse(Module.ccall('revolucao_legenda', 'string', [], [])));
    const e = (await legenda()).extremosH;
    assert.equal(e.constante, true);
    assert.deepEqual([e.menor.t, e.maior.t], [[], []]);
    perto(e.menor.valor, 0, 1e-12, 'H');
    assert.match(await p.texto('#legenda-linhas li[data-extremo="H"]'), /^H = 0 everywhere: no extreme$/);
    await p.fecha();
    const q = await a.Pagina.de(ambiente, '?perfil=catenoide:1,1');
    const l = await q.page.evaluate(() => JSON.parse(Module.ccall('revolucao_legenda', 'string', [], [])));
    assert.deepEqual([l.extremosK.menor.t, l.extremosK.maior.t], [[], []]);
    await q.fecha();
  });

  it('a formula of its own in the address: the torus, closed, its zero lines of K at u = 1/4 and 3/4', async () => {
    const formula = 'x=3+cos(2*pi*u);y=sin(2*pi*u)';
    const p = await a.Pagina.de(ambiente, '?perfil=' + encodeURIComponent(formula) + '&zeros=1');
    assert.doesNotMatch(await p.texto('#mensagem'), /Not applied/);
    assert.equal(await p.page.$eval('#texto-formula', (e) => e.value), formula);
    const zeros = await p.page.$$eval('#legenda-linhas li[data-zero="K"]', (ls) => ls.map((l) => [Number(l.dataset.t), l.textContent]));
    assert.equal(zeros.length, 2);
    zeros.forEach(([t, texto], i) => {
      perto(t, [0.25, 0.75][i], 1e-15, 'zero of K');
      assert.match(texto, new RegExp(`\\(u = ${[0.25, 0.75][i]}`), texto);
    });
    assert.equal(new URL(p.endereco()).searchParams.get('perfil'), formula);
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });

  it('the formula field applies a formula, and names one refused with the profile kept', async () => {
    const p = await a.Pagina.de(ambiente);
    const aplica = async (texto) => {
      await p.page.$eval('#texto-formula', (e, t) => { e.value = t; }, texto);
      await p.page.click('#aplica-formula');
      await p.quadro();
    };
    await aplica('x=2*cosh(u/2);y=u;u=-1..2');
    assert.doesNotMatch(await p.texto('#mensagem'), /Not applied/);
    const s = await p.estado();
    assert.equal(s.perfil, 'x=2*cosh(u/2);y=u;u=-1..2');
    perto(Math.hypot(s.ponto[0], s.ponto[2]), 2 * Math.cosh(s.ponto[1] / 2), 1e-5, 'on the catenoid');
    for (const [texto, diz] of [['x=2+sen(u);y=u', /unknown name 'sen' at column 5/], ['x=1+log(u);y=u', /log of a number <= 0 at u = 0/],
      ['x=(u;y=u', /not closed/]]) {
      await aplica(texto);
      assert.match(await p.texto('#mensagem'), diz);
      assert.match(await p.texto('#mensagem'), /^Not applied/);
      assert.equal((await p.estado()).perfil, 'x=2*cosh(u/2);y=u;u=-1..2', 'the profile shown is kept');
    }
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });
});
