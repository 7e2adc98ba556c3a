// The normal section, Meusnier's tilted plane and the lines of curvature at the picked point, in
// headless Chromium: the probe's Euler curvature and the traced curve's own against the closed
// forms of the sphere, the torus and the cylinder (K > 0, < 0, = 0 and an umbilic), Meusnier's
// radius, the drawing on the view, and the settings kept in the address and refused.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const a = require('./ajuda.js');

let ambiente;
before(async () => { ambiente = await a.abre(); });
after(async () => { await ambiente.fecha(); });

const perto = (x, y, tolerancia, texto) => assert.ok(Math.abs(x - y) <= tolerancia, `${texto}: ${x} vs ${y}`);
const GRAU = Math.PI / 180;

// The probe's section rows: each field's number (data-valor), in full.
const linhas = (p) => p.page.$$eval('#sonda-secao tr', (ls) =>
  Object.fromEntries(ls.map((l) => [l.dataset.campo, l.children[1].dataset.valor === undefined ? l.children[1].textContent : Number(l.children[1].dataset.valor)])));

// Closed-form principal curvatures (against the outward normal): the unit sphere -1, -1; the
// torus R = 3, r = 1 at its outer equator -1/4, -1 and its inner one 1/2, -1; the cylinder of
// radius 2, 0 and -1/2.
const casos = [
  ['an umbilic: the unit sphere', 'perfil=esfera:1&sonda=0.3,0.4', -1, -1],
  ['K > 0: the torus\'s outer equator', 'perfil=toro:3,1&sonda=0,0.2', -0.25, -1],
  ['K < 0: the torus\'s inner equator', 'perfil=toro:3,1&sonda=0.5,2', 0.5, -1],
  ['K = 0: the cylinder', 'pontos=2,0,2,1,2,2,2,3&sonda=0.5,1', 0, -0.5],
];

describe('Euler\'s formula and Meusnier\'s at the picked point', () => {
  for (const [nome, consulta, k1, k2] of casos) {
    it(`${nome}: k(φ) = k1 cos²φ + k2 sin²φ, the traced curve's own curvature, k(φ) / cos α and its circle`, async () => {
      const p = await a.Pagina.de(ambiente, `?${consulta}&secao=0`);
      // the sliders dragged as a teacher would: each step turns or tilts the plane
      for (const [phi, alfa] of [[0, 0], [30, 0], [90, 0], [135, 50]]) {
        await p.page.$eval('#secao-phi', (e, v) => { e.value = v; e.dispatchEvent(new Event('input')); }, String(phi));
        await p.page.$eval('#meusnier-alfa', (e, v) => { e.value = v; e.dispatchEvent(new Event('input')); }, String(alfa));
        await p.quadro();
        const l = await linhas(p);
        const f = phi * GRAU, c = Math.cos(alfa * GRAU);
        const euler = k1 * Math.cos(f) ** 2 + k2 * Math.sin(f) ** 2, escala = Math.max(Math.abs(k1), Math.abs(k2));
        perto(l.euler, euler, 1e-12 * escala, `Euler at ${phi}°`);
        perto(l.tracada, euler / c, 1e-7 * escala / c, `traced at ${phi}°, ${alfa}°`);
        if (alfa !== 0) perto(l.secao, euler / c, 1e-12 * escala / c, `Meusnier at ${phi}°, ${alfa}°`);
        if (Math.abs(euler) > 1e-12) perto(l.raio, c / Math.abs(euler), 1e-9 * c / Math.abs(euler), `Meusnier's radius at ${phi}°, ${alfa}°`);
        else assert.equal(l.raio, '∞ (a line)');
        const endereco = new URL(p.endereco()).searchParams;
        assert.equal(endereco.get('secao'), String(phi));
        assert.equal(endereco.get('meusnier'), alfa === 0 ? null : String(alfa));
      }
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }

  it('the section, its plane and circle, and the lines of curvature are drawn on the view', async () => {
    const base = '?perfil=toro:3,1&sonda=0,0.2&x=20&y=30';
    const p = await a.Pagina.de(ambiente, base);
    const sem = await p.imagem();
    await p.fecha();
    for (const extra of ['&secao=30', '&secao=30&meusnier=45', '&linhas=1']) {
      const q = await a.Pagina.de(ambiente, base + extra);
      assert.ok(a.diferentes(sem, await q.imagem(), 30) > 200, `${extra} draws`);
      if (extra === '&linhas=1') {
        const l = await linhas(q);
        // the torus's outer equator: the parallel's k = -1/4 is k1, so the meridian is along d2
        perto(l.meridiano, -1, 1e-12, 'meridian');
        perto(l.paralelo, -0.25, 1e-12, 'parallel');
        assert.match(await q.texto('#sonda-secao'), /meridian, a line of curvature \(along d2\)/);
      }
      assert.deepEqual(q.erros, []);
      await q.fecha();
    }
  });

  it('a refused angle is named in the warnings and the default kept', async () => {
    const p = await a.Pagina.de(ambiente, '?sonda=0.5,0.3&secao=abc&meusnier=90');
    const aviso = await p.texto('#avisos');
    assert.match(aviso, /secao must be an angle/);
    assert.match(aviso, /meusnier must be an angle/);
    assert.equal(await p.page.$('#sonda-secao'), null);
    await p.fecha();
  });
});
