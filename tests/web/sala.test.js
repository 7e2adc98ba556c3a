// The lecture's tools for the room in headless Chromium: the plot against arc length (its
// length against the closed forms), the light theme, the panels' keys, the animation's three
// kinds moving what they move, and the PNG for slides at twice the view's pixels with the
// overlays' key.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { PNG } = require('pngjs');
const a = require('./ajuda.js');

let ambiente;
before(async () => { ambiente = await a.abre(); });
after(async () => { await ambiente.fecha(); });

const perto = (x, y, tolerancia, texto) => assert.ok(Math.abs(x - y) <= tolerancia, `${texto}: ${x} vs ${y}`);

describe('the room\'s tools', () => {
  // the profile's whole length: the unit sphere's half circle, the torus's circle, the cylinder's line
  for (const [consulta, comprimento] of [['perfil=esfera:1', Math.PI], ['perfil=toro:3,1', 2 * Math.PI], ['pontos=2,0,2,1,2,2,2,3', 3]])
    it(`the plot against arc length: ${consulta} is ${comprimento.toFixed(6)} long, its zeros where s puts them`, async () => {
      const p = await a.Pagina.de(ambiente, `?${consulta}&grafico=K,H&grafico_eixo=s`);
      const svg = await p.page.$eval('#grafico-svg', (s) => ({ ...s.dataset }));
      assert.equal(svg.eixo, 's');
      perto(Number(svg.comprimento), comprimento, 1e-12 * comprimento, 'length');
      // on the torus K = 0 at the top and bottom circles: a quarter and three quarters of the length
      if (consulta.includes('toro')) {
        const xs = await p.page.$$eval('#grafico-svg g[data-quantidade="K"] circle.zero', (cs) => cs.map((c) => Number(c.getAttribute('cx'))));
        const fr = xs.map((x) => (x - Number(svg.esq)) / Number(svg.larguraArea));
        assert.equal(fr.length, 2);
        perto(fr[0], 0.25, 1e-9, 'top');
        perto(fr[1], 0.75, 1e-9, 'bottom');
      }
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });

  it('tema=claro clears the view white; t turns it back, kept in the address', async () => {
    const p = await a.Pagina.de(ambiente, '?tema=claro');
    const canto = (img) => a.pixel(img, 3, 3);
    assert.deepEqual(canto(await p.imagem()).slice(0, 3), [255, 255, 255]);
    await p.page.focus('#canvas');
    await p.page.keyboard.press('t');
    await p.quadro();
    assert.deepEqual(canto(await p.imagem()).slice(0, 3), [0, 0, 0]);
    assert.equal(new URL(p.endereco()).searchParams.get('tema'), null);
    await p.fecha();
  });

  it('the panels\' keys toggle their panels, on the canvas and off it, but not in a field', async () => {
    const p = await a.Pagina.de(ambiente, '?sonda=0.5,0.3');
    const params = () => new URL(p.endereco()).searchParams;
    const casos = [['c', 'circulos', '1'], ['i', 'indicatriz', '1'], ['l', 'linhas', '1'], ['o', 'secao', '0'], [']', 'secao', '5'], ['k', 'gauss', '1']];
    for (const [tecla, nome, valor] of casos) {
      await p.page.focus('#canvas');
      await p.page.keyboard.press(tecla);
      await p.quadro();
      assert.equal(params().get(nome), valor, `${tecla}: ${nome}`);
    }
    // a key the viewer knows still reaches it
    const antes = (await p.estado()).xRot;
    await p.teclas('x');
    assert.equal((await p.estado()).xRot, antes + 1);
    // with a button focused the lecture's keys still work; in a field they are typed
    await p.page.focus('#limpa-banda');
    await p.page.keyboard.press('c');
    await p.quadro();
    assert.equal(params().get('circulos'), null);
    await p.page.focus('#passo-titulo');
    await p.page.keyboard.press('i');
    assert.equal(params().get('indicatriz'), '1');
    assert.equal(await p.page.$eval('#passo-titulo', (e) => e.value), 'i');
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });

  // each kind moves its own thing, waited for as a condition, then pausa=1 holds it
  const animacoes = [
    ['giro', '', (s) => s.programa.yRot],
    ['meridiano', '&sonda=0.3,0.5', (s) => s.escolhido.t],
    ['banda', '&banda=0.1,0.2', (s) => Number(s.banda.split(',')[0])],
  ];
  for (const [tipo, extra, medida] of animacoes)
    it(`anima=${tipo} moves it, velocidade in the address, play/pause holds it`, async () => {
      const p = await a.Pagina.de(ambiente, `?anima=${tipo}&velocidade=4&y=10${extra}`);
      const le = () => p.page.evaluate(() => ({ programa: JSON.parse(Module.ccall('revolucao_estado', 'string', [], [])),
        escolhido: estadoPagina.le('escolhido'), banda: window.revolucaoLicao.licao.banda }));
      const inicio = medida(await le());
      await p.page.waitForFunction((t, v0) => {
        const s = { programa: JSON.parse(Module.ccall('revolucao_estado', 'string', [], [])), escolhido: estadoPagina.le('escolhido'), banda: window.revolucaoLicao.licao.banda };
        const v = t === 'giro' ? s.programa.yRot : t === 'meridiano' ? s.escolhido.t : Number(s.banda.split(',')[0]);
        return Math.abs(v - v0) > 0.01;
      }, {}, tipo, inicio);
      assert.equal(new URL(p.endereco()).searchParams.get('velocidade'), '4');
      await p.page.click('#anima-toca');
      await p.quadro();
      assert.equal(new URL(p.endereco()).searchParams.get('pausa'), '1');
      const parado = medida(await le());
      await p.quadro();
      await p.quadro();
      assert.equal(medida(await le()), parado);
      if (tipo === 'banda') {
        const [x, y] = (await le()).banda.split(',').map(Number);
        perto(y - x, 0.1, 1e-9, 'the band keeps its width');
      }
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });

  it('the PNG for slides: twice the view\'s pixels, the overlays\' key under it, the panels beside when asked', async () => {
    const pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'revolucao-slides-'));
    try {
      const p = await a.Pagina.de(ambiente, '?perfil=toro:3,1&sonda=0.1,2&circulos=1&secao=40&linhas=1&gauss=1&grafico=K,H');
      const cdp = await ambiente.browser.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: pasta, eventsEnabled: true });
      const lado = await p.page.$eval('#canvas', (c) => c.width);
      const so = PNG.sync.read(await a.baixado(p, cdp, pasta, '#baixa-png-licao'));
      assert.equal(so.width, 2 * lado);
      assert.ok(so.height > 2 * lado + 6 * 20, `${so.height}: the key's seven lines under the view`);
      // the view itself at twice the pixels: the same picture as the canvas, scaled
      const vista = await p.imagem();
      let iguais = 0, n = 0;
      for (let y = 8; y < lado; y += 16) for (let x = 8; x < lado; x += 16, ++n) if (a.distancia(a.pixel(vista, x, y), a.pixel(so, 2 * x, 2 * y)) < 60) ++iguais;
      assert.ok(iguais > 0.9 * n, `${iguais} of ${n} samples alike`);
      assert.equal(await p.page.$eval('#canvas', (c) => c.width), lado, 'the canvas back to its size');
      await p.page.click('#png-paineis');
      const com = PNG.sync.read(await a.baixado(p, cdp, pasta, '#baixa-png-licao'));
      assert.ok(com.width > 2 * lado + 100, `${com.width}: the plot and the Gauss map beside`);
      await cdp.detach();
      assert.deepEqual(p.erros, []);
      await p.fecha();
    } finally {
      fs.rmSync(pasta, { recursive: true, force: true });
    }
  });
});
