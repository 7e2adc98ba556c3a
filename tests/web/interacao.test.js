// The page without a keyboard: dragging, the wheel, a pinch and fitting the view; buttons for
// every key; the address holding every setting; the editor's presets, undo and live drag;
// small and large screens. The view is checked against where the closed forms put the
// solid's vertices and against the keys' own pictures.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const a = require('./ajuda.js');

let ambiente;
before(async () => { ambiente = await a.abre(); });
after(async () => { await ambiente.fecha(); });

const perto = (x, y, tolerancia, texto) => assert.ok(Math.abs(x - y) <= tolerancia, `${texto}: ${x} vs ${y}`);

// The share of the profile's vertices (36 x 30 grid) inside the canvas that are drawn where the
// view puts them (0 when hardly any are inside).
function desenhados(img, P, vista) {
  let n = 0, total = 0;
  for (let j = 0; j < 36; ++j)
    for (let k = 0; k < 30; ++k) {
      const [c, l] = a.pixelDe(a.vertice(P, j, k).ponto, vista.xRot, vista.yRot, vista.zoom, vista.centro);
      if (c < 0 || l < 0 || c >= 512 || l >= 512) continue;
      ++total;
      if (a.perto(img, c, l, 1, a.aceso)) ++n;
    }
  return total > 500 ? n / total : 0;
}

async function arrasta(p, de, para) {
  const [x0, y0, k] = await p.canto();
  await p.page.mouse.move(x0 + de[0] * k, y0 + de[1] * k);
  await p.page.mouse.down();
  await p.page.mouse.move(x0 + para[0] * k, y0 + para[1] * k, { steps: 6 });
  await p.page.mouse.up();
  await p.quadro();
}

// Touches on the canvas, in canvas pixels: each step one position per finger.
async function toca(p, passos) {
  const [x0, y0, k] = await p.canto();
  const cdp = await p.page.createCDPSession();
  const pontos = (q) => q.map(([x, y], id) => ({ x: x0 + x * k, y: y0 + y * k, id }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: pontos(passos[0]) });
  for (const q of passos.slice(1)) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: pontos(q) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
  await p.quadro();
}

describe('the view without keys', () => {
  it('a drag turns it as the keys do: right about the axis, down about X, half a degree a pixel', async () => {
    const p = await a.Pagina.de(ambiente);
    await arrasta(p, [100, 100], [120, 140]);
    const s = await p.estado();
    assert.equal(s.xRot, 20);
    assert.equal(s.yRot, 10);
    const arrastada = await p.imagem();
    const q = await a.Pagina.de(ambiente);
    await q.teclas('x'.repeat(20) + 'y'.repeat(10));
    assert.ok(a.diferentes(arrastada, await q.imagem(), 8) < 40, 'the dragged picture is the keys\' one');
    await Promise.all([p.fecha(), q.fecha()]);
  });

  it('one finger turns, two fingers pinch about the centre, the wheel zooms', async () => {
    const p = await a.Pagina.de(ambiente);
    await toca(p, [[[200, 200]], [[210, 200]], [[230, 220]]]);
    let s = await p.estado();
    assert.equal(s.yRot, 15);
    assert.equal(s.xRot, 10);
    await toca(p, [[[206, 256], [306, 256]], [[186, 256], [326, 256]], [[156, 256], [356, 256]]]);
    s = await p.estado();
    perto(s.zoom, 2, 1e-9, 'a pinch from 100 to 200 pixels apart');
    const [x0, y0, k] = await p.canto();
    await p.page.mouse.move(x0 + 256 * k, y0 + 256 * k);
    await p.page.mouse.wheel({ deltaY: 100 });
    await p.quadro();
    s = await p.estado();
    perto(s.zoom, 2 * Math.exp(-0.2), 1e-9, 'a wheel step of 100 pixels');
    assert.ok(desenhados(await p.imagem(), a.FIXO, s) >= 0.97);
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });

  for (let [pontos, teclas] of [['0,0,8,0,8,9,9,9', ''], ['0,0,8,0,8,9,9,9', 'x'.repeat(30) + 'y'.repeat(40)],
    ['2,0,2,1,2,2,2,3', 'x'.repeat(90)], ['0.1,0,0.1,0.01,0.1,0.02,0.1,0.03', '']]) {
    teclas += 'g';  // no frame vectors: they are half a unit long whatever the solid's size
    it(`fit puts the whole solid of ${pontos} in the canvas, filling it, at any turn (${teclas.length} keys)`, async () => {
      const p = await a.Pagina.de(ambiente, '?pontos=' + pontos);
      await p.teclas(teclas);
      await p.page.click('#enquadra');
      await p.quadro();
      const s = await p.estado();
      const P = [0, 2, 4, 6].map((i) => pontos.split(',').map(Number).slice(i, i + 2));
      const img = await p.imagem();
      assert.ok(desenhados(img, P, s) >= 0.97, 'vertices where the view puts them');
      // the lit pixels' extent spans most of the canvas, and none is at its very edge
      let [c0, c1, l0, l1] = [512, 0, 512, 0];
      for (let l = 0; l < 512; ++l) for (let c = 0; c < 512; ++c) if (a.aceso(a.pixel(img, c, l))) {
        c0 = Math.min(c0, c); c1 = Math.max(c1, c); l0 = Math.min(l0, l); l1 = Math.max(l1, l);
      }
      assert.ok(Math.max(c1 - c0, l1 - l0) >= 0.6 * 512, `extent ${c1 - c0} x ${l1 - l0}`);
      assert.ok(c0 > 0 && l0 > 0 && c1 < 511 && l1 < 511, 'clipped at the edge');
      assert.equal(await p.page.evaluate(() => document.activeElement.id), 'canvas');
      await p.fecha();
    });
  }
});

describe('buttons', () => {
  it('do what every key does, and leave the keys to the canvas', async () => {
    const sequencia = 'xxXyyyYwwsqqqegmnm';
    const p = await a.Pagina.de(ambiente);
    for (const c of sequencia) await p.page.click(`#botoes button[data-tecla="${c}"]`);
    await p.quadro();
    assert.equal(await p.page.evaluate(() => document.activeElement.id), 'canvas');
    const [estado, sonda, imagem] = [await p.estado(), await p.sonda(), await p.imagem()];
    await p.page.keyboard.press('KeyG');  // the canvas has focus after a button
    await p.quadro();
    assert.equal((await p.estado()).modo, 'g');
    await p.fecha();
    const q = await a.Pagina.de(ambiente);  // (a page in the background gets no frames)
    await q.teclas(sequencia);
    assert.deepEqual(estado, await q.estado());
    assert.deepEqual(sonda, await q.sonda());
    assert.ok(a.diferentes(imagem, await q.imagem(), 8) < 20);
    await q.fecha();
  });
});

describe('the address', () => {
  it('keeps every setting: opening it gives the same picture', async () => {
    const p = await a.Pagina.de(ambiente, '?pontos=0,0,1,0,2,1,3,3');
    await arrasta(p, [300, 300], [260, 330]);
    await p.page.mouse.wheel({ deltaY: -150 });
    await p.teclas('gqw');
    const url = new URL(p.endereco());
    assert.equal(url.searchParams.get('x'), '15');
    assert.equal(url.searchParams.get('y'), '-20');
    assert.equal(url.searchParams.get('modo'), 'g');
    assert.equal(url.searchParams.get('vertice'), '2,2');
    const antes = await p.imagem();
    const q = await a.Pagina.de(ambiente, url.search);
    const s = await q.estado(), t = await p.estado();
    for (const campo of ['xRot', 'yRot', 'modo', 'posu', 'posv', 'pontos']) assert.deepEqual(s[campo], t[campo], campo);
    perto(s.zoom, t.zoom, 1e-5 * t.zoom, 'zoom');
    assert.ok(a.diferentes(antes, await q.imagem(), 8) < 40);
    await Promise.all([p.fecha(), q.fecha()]);
  });

  it('opens a view given in it', async () => {
    const p = await a.Pagina.de(ambiente, '?x=20&y=-5&zoom=1.5&centro=1&modo=m&vertice=35,28');
    const s = await p.estado();
    assert.deepEqual([s.xRot, s.yRot, s.zoom, s.centro, s.modo, s.posu, s.posv], [20, -5, 1.5, 1, 'm', 35, 28]);
    assert.ok(desenhados(await p.imagem(), a.FIXO, s) >= 0.97);
    assert.equal(await p.texto('#avisos'), '');
    await p.fecha();
  });

  for (const [consulta, nome] of [['?zoom=0', 'zoom'], ['?zoom=abc', 'zoom'], ['?zoom=1e9', 'zoom'], ['?x=1e999', 'x'],
    ['?y=', 'y'], ['?centro=NaN', 'centro'], ['?modo=z', 'modo'], ['?modo=gm', 'modo'], ['?vertice=36,1', 'vertice'],
    ['?vertice=1,29', 'vertice'], ['?vertice=0,5', 'vertice'], ['?vertice=2.5,3', 'vertice'], ['?vertice=4', 'vertice'],
    ['?vertice=4294967297,1', 'vertice'], ['?vertice=1,99999999999999999999', 'vertice']]) {
    it(`refuses ${consulta}, names it and takes its default`, async () => {
      const p = await a.Pagina.de(ambiente, consulta + '&x=3');
      assert.match(await p.texto('#avisos'), new RegExp('\\b' + nome + ' must be'));
      const s = await p.estado();
      assert.deepEqual([s.xRot, s.yRot, s.zoom, s.centro, s.modo, s.posu, s.posv], [nome === 'x' ? 0 : 3, 0, 1, 0, 'n', 1, 1]);
      assert.doesNotMatch(await p.texto('#sonda'), /NaN|Infinity/);
      await p.fecha();
    });
  }
});

describe('the address\'s vertex', () => {
  // The limits are the key table's, stated by the program: the last ring and sample the keys reach.
  it('is refused with the limits the keys select within', async () => {
    const p = await a.Pagina.de(ambiente, '?vertice=36,28');
    assert.equal(await p.texto('#avisos'),
      'In the link: vertice must be ring,sample with the ring 1..35 and the sample 1..28, not "36,28": using 1,1.');
    const s = await p.estado();
    assert.deepEqual([s.posu, s.posv], [1, 1]);
    await p.teclas('es');
    const t = await p.estado();
    assert.deepEqual([t.posu, t.posv], [35, 28]);
    await p.fecha();
  });
});

describe('the editor', () => {
  it('offers presets the builder takes, names the profile reported, and undoes', async () => {
    const p = await a.Pagina.de(ambiente);
    const opcoes = await p.page.$$eval('#predefinidos option', (o) => o.map((e) => [e.value, e.textContent]));
    assert.deepEqual(opcoes.map(([v]) => v), ['viewer', 'cilindro', 'cone', 'paraboloide', 'cintura', 'quase-esfera', 'esfera', 'toro', 'elipsoide', 'catenoide', 'pseudoesfera',
      'hiperboloide', 'hemacia']);
    const vistos = [];
    for (const [valor, nome] of opcoes.slice(1)) {
      await p.page.select('#predefinidos', valor);
      await p.quadro();
      assert.doesNotMatch(await p.texto('#mensagem'), /Not applied/, valor);
      assert.match(await p.texto('#relatorio-perfil'), new RegExp('^' + nome.replace(/[()²]/g, '.')));
      const s = await p.estado();
      if (s.pontos) {  // a cubic's vertex against the closed form; the chains' are cadeia.test.js's
        const P = [0, 2, 4, 6].map((i) => s.pontos.slice(i, i + 2));
        const v = a.vertice(P, s.posu, s.posv);
        perto(s.K, v.K, 2e-6 * Math.max(1, Math.abs(v.K)), `${valor} K`);
        perto(s.H, v.H, 2e-6 * Math.max(1, Math.abs(v.H)), `${valor} H`);
      }
      assert.equal(await p.page.evaluate(() => document.activeElement.id), 'canvas');
      vistos.push(s.pontos || s.perfil);
    }
    // undo walks back through them to the viewer's profile, then has nothing left
    for (let i = vistos.length - 2; i >= -1; --i) {
      await p.page.click('#desfaz');
      await p.quadro();
      const s = await p.estado();
      assert.deepEqual(s.pontos || s.perfil, i >= 0 ? vistos[i] : [0, 0, 6, 0, -1, 4, 3, 4]);
    }
    assert.equal(await p.page.$eval('#desfaz', (b) => b.disabled), true);
    assert.match(await p.texto('#relatorio-perfil'), /^the viewer's profile/);
    await p.fecha();
  });

  it('keeps the last 20 profiles to undo', async () => {
    const p = await a.Pagina.de(ambiente);
    for (let i = 1; i <= 22; ++i) await p.aplicaCampos([i, 0, i, 1, i, 2, i, 3]);
    let n = 0;
    while (!(await p.page.$eval('#desfaz', (b) => b.disabled))) { await p.page.click('#desfaz'); ++n; }
    assert.equal(n, 20);
    assert.deepEqual((await p.estado()).pontos, [2, 0, 2, 1, 2, 2, 2, 3]);
    await p.fecha();
  });

  it('restores the fields to the profile shown when a value is refused, and gives the canvas the keys', async () => {
    const p = await a.Pagina.de(ambiente);
    await p.aplicaCampos([1, 0, -3, 1, -3, 2, 1, 3]);
    assert.match(await p.texto('#mensagem'), /negative.*fields/);
    const campos = await p.page.$$eval('#pontos input', (c) => c.map((e) => Number(e.value)));
    assert.deepEqual(campos, [0, 0, 6, 0, -1, 4, 3, 4]);
    assert.equal(await p.page.evaluate(() => document.activeElement.id), 'canvas');
    await p.fecha();
  });

  it('the surface follows a dragged point before it is dropped', async () => {
    const p = await a.Pagina.de(ambiente);
    const inicio = await p.imagem();
    const caixa = await (await p.page.$('circle[data-ponto="3"]')).boundingBox();
    await p.page.mouse.move(caixa.x + caixa.width / 2, caixa.y + caixa.height / 2);
    await p.page.mouse.down();
    await p.page.mouse.move(caixa.x + 40, caixa.y - 30, { steps: 5 });
    await p.quadro();
    const s = await p.estado();
    const x3 = Number(await p.page.$eval('input[name="x3"]', (e) => e.value));
    assert.equal(Math.fround(s.pontos[6]), Math.fround(x3));
    assert.ok(a.diferentes(inicio, await p.imagem(), 8) > 500, 'the picture has not followed');
    await p.page.mouse.up();
    await p.page.click('#desfaz');
    await p.quadro();
    assert.deepEqual((await p.estado()).pontos, [0, 0, 6, 0, -1, 4, 3, 4], 'one undo for the whole drag');
    await p.fecha();
  });
});

describe('layout', () => {
  for (const [largura, altura] of [[390, 844], [1280, 800]]) {
    it(`${largura} x ${altura}: no horizontal scroll, the canvas whole and drawn at 512 x 512`, async () => {
      const page = await a.novaPagina(ambiente);
      await page.setViewport({ width: largura, height: altura, isMobile: largura < 600, hasTouch: largura < 600 });
      await page.goto(ambiente.endereco);
      await page.waitForSelector('body[data-pronto="1"]');
      const m = await page.evaluate(() => {
        const c = document.getElementById('canvas').getBoundingClientRect();
        const direita = Math.max(...[...document.querySelectorAll('.painel, #botoes, #teclas')].map((e) => e.getBoundingClientRect().right));
        return { rolagem: document.documentElement.scrollWidth, largura: innerWidth, canvas: [c.left, c.right, c.width, c.height],
          buffer: [canvas.width, canvas.height], direita };
      });
      assert.ok(m.rolagem <= m.largura, `scroll width ${m.rolagem} in ${m.largura}`);
      assert.ok(m.canvas[0] >= 0 && m.canvas[1] <= largura, `canvas ${m.canvas}`);
      assert.ok(m.direita <= largura, `a panel ends at ${m.direita}`);
      assert.deepEqual(m.buffer, [512, 512]);
      assert.equal(m.canvas[2], m.canvas[3]);
      if (largura >= 1280) assert.equal(m.canvas[2], 512);
      else assert.ok(m.canvas[2] >= 340, `canvas ${m.canvas[2]} wide`);
      await page.close();
    });
  }
});
