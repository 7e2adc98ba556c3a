// The web page as a user meets it, in headless Chromium: the canvas against the native
// program's own window, the keys, the legend, the selected vertex, links, the editor and bad
// input. Expected numbers come from the closed forms (ajuda.js), not from the program.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { PNG } = require('pngjs');
const a = require('./ajuda.js');

let ambiente;
before(async () => { ambiente = await a.abre(); });
after(async () => { await ambiente.fecha(); });

const f6 = (x) => x.toFixed(6);
const vec = (v) => '(' + v.map(f6).join(', ') + ')';
const f4 = (x) => Number(x.toPrecision(4)).toString();

// Every lit pixel of one picture has one within a pixel in the other, within a few levels;
// pixels `fora` says are left out.
function semPar(de, em, fora = () => false) {
  let n = 0, acesos = 0;
  for (let y = 0; y < de.height; ++y)
    for (let x = 0; x < de.width; ++x) {
      const c = a.pixel(de, x, y);
      if (!a.aceso(c) || fora(x, y)) continue;
      ++acesos;
      if (!a.perto(em, x, y, 1, (q) => a.distancia(q, c) <= 10)) ++n;
    }
  return { n, acesos };
}

describe('the same picture as the native window', () => {
  let pasta;
  before(() => {
    pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'revolucao-nativo-'));
    const env = { ...process.env };
    delete env.DISPLAY;
    const r = spawnSync(process.env.CAPTURAS_BIN, [process.env.REVOLUCAO_BIN, pasta], { env, encoding: 'utf8', timeout: 5 * a.ESPERA });
    assert.equal(r.status, 0, r.stderr);
  });
  after(() => fs.rmSync(pasta, { recursive: true, force: true }));

  for (const [nome, teclas] of [['modo_n', ''], ['modo_g', 'g'], ['modo_m', 'm'], ['girado_g', 'x'.repeat(25) + 'y'.repeat(5) + 'g']]) {
    it(`${nome}: every lit pixel matches within a pixel and a few levels`, async () => {
      const p = await a.Pagina.de(ambiente);
      await p.teclas(teclas);
      const web = await p.imagem();
      const nativo = PNG.sync.read(fs.readFileSync(path.join(pasta, nome + '.png')));
      assert.equal(web.width, 512);
      assert.equal(web.height, 512);
      // the page's own marker of the selected vertex, in modes g and m, is not the viewer's
      const s = await p.estado();
      assert.equal(s.verticeMarcado, s.modo !== 'n');
      const centro = a.pixelDe(s.ponto, s.xRot, s.yRot);
      const fora = (x, y) => s.verticeMarcado && Math.hypot(x - centro[0], y - centro[1]) <= RAIO_MARCA + 2;
      for (const [x, y] of [[semPar(nativo, web, fora), 'native'], [semPar(web, nativo, fora), 'web']]) {
        assert.ok(x.acesos > 5000, `${y}: only ${x.acesos} lit pixels`);
        assert.ok(x.n <= x.acesos * 0.005, `${y}: ${x.n} of ${x.acesos} lit pixels have no match in the other picture`);
      }
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }
});

describe('keys', () => {
  it('turn the view, and a full turn gives the start picture back', async () => {
    const p = await a.Pagina.de(ambiente);
    const inicio = await p.imagem();
    await p.teclas('x'.repeat(20) + 'Y'.repeat(5));
    const girada = await p.imagem();
    let desenhados = 0, total = 0;
    for (let j = 0; j < 36; ++j)
      for (let k = 0; k < 30; ++k) {
        const [c, l] = a.pixelDe(a.vertice(a.FIXO, j, k).ponto, 20, -5);
        ++total;
        if (a.perto(girada, c, l, 1, a.aceso)) ++desenhados;
      }
    assert.ok(desenhados >= total * 0.99, `${desenhados} of ${total} vertices drawn where xRot 20, yRot -5 puts them`);
    assert.ok(a.diferentes(inicio, girada, 8) > 1000);
    await p.teclas('X'.repeat(20) + 'y'.repeat(5) + 'x'.repeat(360));
    assert.ok(a.diferentes(inicio, await p.imagem(), 8) < 40, 'after a full turn');
    await p.fecha();
  });

  it('move the frame and the probe, wrapping both ways', async () => {
    const p = await a.Pagina.de(ambiente);
    for (const [teclas, posu, posv] of [['', 1, 1], ['s', 1, 28], ['w', 1, 1], ['e', 35, 1], ['q', 1, 1],
      ['qqqqqqqq' + 'w'.repeat(14), 9, 15], ['w'.repeat(14), 9, 1]]) {
      await p.teclas(teclas);
      const s = await p.sonda();
      const v = a.vertice(a.FIXO, posu, posv);
      assert.equal(s['ring, sample'], `${posu}, ${posv}`, `after "${teclas}"`);
      assert.equal(s.t, f6(posv / 30));
      for (const campo of ['ponto', 'normal', 'tangente1', 'tangente2']) {
        const lido = s[campo === 'ponto' ? 'position' : campo].slice(1, -1).split(', ').map(Number);
        lido.forEach((x, i) => assert.ok(Math.abs(x - v[campo][i]) <= 2e-6, `${campo} of [${posu}][${posv}]: ${lido} vs ${v[campo]}`));
      }
      assert.ok(Math.abs(Number(s.K) - v.K) <= 2e-6, `K ${s.K} vs ${v.K}`);
      assert.ok(Math.abs(Number(s.H) - v.H) <= 2e-6, `H ${s.H} vs ${v.H}`);
      // Each frame vector near its end, half a unit from the vertex, in its colour; not
      // checked where it is short on the screen or a later-drawn vector covers it.
      const img = await p.imagem();
      const origem = a.pixelDe(v.ponto);
      const fins = ['normal', 'tangente1', 'tangente2'].map((n) => a.pixelDe(v.ponto.map((x, i) => x + 0.5 * v[n][i])));
      const cores = [[0, 255, 0], [255, 0, 0], [51, 51, 255]];
      let vistos = 0;
      fins.forEach((fim, i) => {
        if (Math.hypot(fim[0] - origem[0], fim[1] - origem[1]) < 6) return;
        const q = [0, 1].map((c) => origem[c] + 0.9 * (fim[c] - origem[c]));
        if (fins.slice(i + 1).some((f) => a.distanciaSegmento(q, origem, f) < 2.5)) return;
        ++vistos;
        assert.ok(a.perto(img, q[0], q[1], 1, (c) => a.distancia(c, cores[i]) <= 12), `vector ${i} of [${posu}][${posv}] is not drawn`);
      });
      assert.ok(vistos >= 1);
    }
    await p.fecha();
  });

  it('go to the program only while the canvas has focus', async () => {
    const p = await a.Pagina.de(ambiente);
    await p.page.focus('input[name="x1"]');
    await p.page.keyboard.type('gq');
    await p.quadro();
    assert.equal((await p.sonda())['ring, sample'], '1, 1');
    assert.match(await p.texto('#legenda'), /local frame/);
    await p.page.click('#canvas');
    await p.page.keyboard.press('KeyG');
    await p.quadro();
    assert.match(await p.texto('#legenda'), /Gaussian curvature K/);
    await p.fecha();
  });
});

// The markers are 0.3 units across whatever the zoom: 0.15 units from the point, on screen.
const RAIO_MARCA = 0.15 * 51.2;

describe('the selected vertex', () => {
  for (const [consulta, teclas, posu, posv] of [['', 'g', 1, 1], ['', 'mqqqq' + 'w'.repeat(12), 5, 13], ['?x=-20&y=15', 'geee' + 's'.repeat(3), 33, 26],
    ['?vista=superficie', 'q'.repeat(6) + 'w'.repeat(7), 7, 8], ['?vista=superficie&modo=m&zoom=1.5&centro=1', 'qqqwwwww', 4, 6]]) {
    it(`is marked where the keys put it, in its legend colour, and nowhere else: ${consulta || 'wireframe'}, "${teclas}"`, async () => {
      const p = await a.Pagina.de(ambiente, consulta);
      await p.teclas(teclas);
      const s = await p.estado();
      assert.deepEqual([s.posu, s.posv, s.verticeMarcado], [posu, posv, true]);
      const v = a.vertice(a.FIXO, posu, posv);
      s.ponto.forEach((x, i) => assert.ok(Math.abs(x - v.ponto[i]) <= 2e-6));
      const item = await p.page.$eval('#legenda-linhas li[data-marca="vertice"]', (e) => [e.textContent, getComputedStyle(e.querySelector('.amostra')).backgroundColor]);
      assert.match(item[0], new RegExp(`ring ${posu}, sample ${posv}`));
      const cor = item[1].match(/\d+/g).map(Number);
      assert.deepEqual(cor, s.cores.vertice.map((x) => Math.round(255 * x)));
      const img = await p.imagem();
      const [c, l] = a.pixelDe(v.ponto, s.xRot, s.yRot, s.zoom, s.centro);
      let dentro = 0, alem = 0;
      for (let y = 0; y < 512; ++y)
        for (let x = 0; x < 512; ++x)
          if (a.distancia(a.pixel(img, x, y), cor) <= 12) Math.hypot(x + 0.5 - c, y + 0.5 - l) <= RAIO_MARCA + 2 ? ++dentro : ++alem;
      assert.ok(dentro >= 12, `${dentro} pixels of the marker at the vertex`);
      assert.equal(alem, 0, `${alem} pixels in the marker's colour away from the vertex`);
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }

  it('gives k1 and k2 besides K and H, and a zero left by rounding as 0', async () => {
    const p = await a.Pagina.de(ambiente, '?sonda=0.5,3.141592653589793');
    await p.teclas('mqqqq' + 'w'.repeat(12));
    const sonda = await p.sonda();
    const { K, H } = a.vertice(a.FIXO, 5, 13), raiz = Math.sqrt(Math.max(0, H * H - K));
    for (const [nome, valor] of [['K', K], ['H', H], ['k1', H + raiz], ['k2', H - raiz]])
      assert.ok(Math.abs(Number(sonda[nome]) - valor) <= 2e-6, `${nome}: ${sonda[nome]} vs ${valor}`);
    // the picked point at theta = pi: z = r sin(pi), some 1e-16 r
    const posicao = await p.page.$eval('#sonda-ponto tr[data-campo="position"] td:last-child', (e) => e.textContent);
    assert.match(posicao, /, 0\)$/);
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });

  it('in mode n over the wireframe is the viewer\'s frame alone', async () => {
    const p = await a.Pagina.de(ambiente);
    await p.teclas('gn' + 'w'.repeat(4));
    const s = await p.estado();
    assert.equal(s.verticeMarcado, false);
    assert.equal(await p.page.$('#legenda-linhas li[data-marca="vertice"]'), null);
    const img = await p.imagem(), cor = s.cores.vertice.map((x) => 255 * x);
    let n = 0;
    for (let y = 0; y < 512; ++y) for (let x = 0; x < 512; ++x) if (a.distancia(a.pixel(img, x, y), cor) <= 12) ++n;
    assert.equal(n, 0);
    await p.fecha();
  });
});

describe('legend', () => {
  it('labels the ramp of each map with the range of its quantity and marks zero', async () => {
    const p = await a.Pagina.de(ambiente);
    assert.match(await p.texto('#legenda'), /normal.*tangente1.*tangente2/s);
    const faixas = a.faixas(a.FIXO);
    for (const [tecla, nome, [menor, maior], esperado] of [['g', 'Gaussian curvature K', faixas.K, ['-1.203', '0.5332']],
      ['m', 'Mean curvature H', faixas.H, ['-0.9187', '0.8692']]]) {
      await p.teclas(tecla);
      assert.match(await p.texto('#legenda h2'), new RegExp(nome));
      assert.equal(await p.texto('#legenda-menor'), esperado[0]);
      assert.equal(await p.texto('#legenda-maior'), esperado[1]);
      assert.equal(await p.texto('#legenda-menor'), f4(menor));
      assert.equal(await p.texto('#legenda-maior'), f4(maior));
      assert.equal(await p.texto('#legenda-meio'), f4((menor + maior) / 2));
      const zero = Number(await p.page.$eval('#legenda-zero', (e) => e.dataset.fracao));
      assert.ok(Math.abs(zero - (0 - menor) / (maior - menor)) < 1e-5);
    }
    await p.fecha();
  });
});

describe('profiles', () => {
  it('a rising cylinder from a link: K is 0 everywhere and H is -1/(2R), its normal pointing away from the axis', async () => {
    const p = await a.Pagina.de(ambiente, '?pontos=2,0,2,1,2,2,2,3');
    assert.match(await p.texto('#mensagem'), /profile of the link/);
    for (const teclas of ['', 'www', 'qqqqq', 's'.repeat(10)]) {
      await p.teclas(teclas);
      const s = await p.sonda();
      assert.equal(Math.abs(Number(s.K)), 0);
      assert.equal(s.H, '-0.250000');
    }
    // a constant quantity: one colour, the one drawn, and its value
    for (const [tecla, valor] of [['m', 'constant: -0.25'], ['g', 'constant: 0']]) {
      await p.teclas(tecla);
      assert.equal(await p.texto('#legenda-constante'), valor);
      assert.equal(await p.page.$('#barra'), null);
      const amostra = (await p.page.$eval('#legenda-constante .amostra', (e) => getComputedStyle(e).backgroundColor)).match(/\d+/g).map(Number);
      const img = await p.imagem();
      const v = a.vertice([[2, 0], [2, 1], [2, 2], [2, 3]], 0, 15);
      assert.ok(a.perto(img, ...a.pixelDe(v.ponto), 1, (c) => a.distancia(c, amostra) <= 2), `${tecla}: the surface is not drawn in ${amostra}`);
    }
    assert.match(await p.texto('#relatorio'), /^ponto0 = \( 2\.000000 , 0\.000000 , 0\.000000 \)\nGaussiana = -?0\.000000\nMedia = -0\.250000\n/);
    await p.fecha();
  });

  it('a paraboloid from a link, against its closed form', async () => {
    const P = [[0, 0], [1, 0], [2, 1], [3, 3]];
    const p = await a.Pagina.de(ambiente, '?pontos=0,0,1,0,2,1,3,3');
    for (const [teclas, posu, posv] of [['', 1, 1], ['w'.repeat(9), 1, 10], ['qqq' + 'w'.repeat(17), 4, 27]]) {
      await p.teclas(teclas);
      const s = await p.sonda();
      const v = a.vertice(P, posu, posv);
      assert.ok(Math.abs(Number(s.K) - v.K) <= 2e-6, `K ${s.K} vs ${v.K}`);
      assert.ok(Math.abs(Number(s.H) - v.H) <= 2e-6, `H ${s.H} vs ${v.H}`);
      // y = x^2 / 3 exactly
      const [x, y, z] = s.position.slice(1, -1).split(', ').map(Number);
      assert.ok(Math.abs(y - (x * x + z * z) / 3) < 2e-5);
    }
    await p.teclas('g');
    const f = a.faixas(P);
    assert.equal(await p.texto('#legenda-menor'), f4(f.K[0]));
    assert.equal(await p.texto('#legenda-maior'), f4(f.K[1]));
    await p.fecha();
  });

  it('the editor applies a profile, keeps the link in step, and resets', async () => {
    const p = await a.Pagina.de(ambiente);
    const inicio = await p.imagem();
    await p.aplicaCampos([1, 0, 2, 1, 3, 2, 4, 3]);  // a truncated cone
    assert.match(await p.texto('#mensagem'), /Applied/);
    assert.equal(new URL(p.endereco()).searchParams.get('pontos'), '1,0,2,1,3,2,4,3');
    const s = await p.sonda();
    const v = a.vertice([[1, 0], [2, 1], [3, 2], [4, 3]], 1, 1);
    assert.ok(Math.abs(Number(s.H) - v.H) <= 2e-6);
    assert.match(await p.texto('#relatorio'), /^ponto0 = \( 1\.000000 , 0\.000000 , 0\.000000 \)/);
    assert.ok(a.diferentes(inicio, await p.imagem(), 8) > 1000);

    await p.page.click('#repor');
    await p.quadro();
    assert.equal(new URL(p.endereco()).searchParams.get('pontos'), null);
    assert.ok(a.diferentes(inicio, await p.imagem(), 8) < 20);
    assert.match(await p.texto('#relatorio'), /^ponto0 = \( 0\.000000 , 0\.000000 , 0\.000000 \)\nGaussiana = 0\.005487\n/);
    await p.fecha();
  });
});

describe('the profile drawing', () => {
  it('moves a control point where it is dragged, and applying builds that profile', async () => {
    const p = await a.Pagina.de(ambiente);
    const circulo = await p.page.$('circle[data-ponto="3"]');
    const caixa = await circulo.boundingBox();
    const [x0, y0] = [caixa.x + caixa.width / 2, caixa.y + caixa.height / 2];
    await p.page.mouse.move(x0, y0);
    await p.page.mouse.down();
    await p.page.mouse.move(x0 + 20, y0 - 10, { steps: 5 });
    await p.page.mouse.up();
    const x3 = Number(await p.page.$eval('input[name="x3"]', (e) => e.value));
    const y3 = Number(await p.page.$eval('input[name="y3"]', (e) => e.value));
    assert.ok(x3 > 3 && y3 > 4, `P3 dragged right and up, now (${x3}, ${y3})`);
    await p.page.click('#aplicar');
    await p.quadro();
    assert.match(await p.texto('#mensagem'), /Applied/);
    assert.equal(new URL(p.endereco()).searchParams.get('pontos'), `0,0,6,0,-1,4,${x3},${y3}`);
    const v = a.vertice([[0, 0], [6, 0], [-1, 4], [x3, y3]], 1, 1);
    assert.ok(Math.abs(Number((await p.sonda()).K) - v.K) <= 2e-6);
    await p.fecha();
  });
});

describe('the profile drawing, exactly', () => {
  // Where the drawing puts a model point, from two control points' circles (the map is a
  // scale and a shift per axis) and the circles' own screen transform.
  async function telaDe(p, modelo, pontos) {
    return p.page.evaluate((m, P) => {
      const c = [0, 3].map((i) => document.querySelector(`circle[data-ponto="${i}"]`));
      const u = [0, 1].map((e) => (c[1][e ? 'cy' : 'cx'].baseVal.value - c[0][e ? 'cy' : 'cx'].baseVal.value) / (P[3][e] - P[0][e]));
      const d = [0, 1].map((e) => c[0][e ? 'cy' : 'cx'].baseVal.value + (m[e] - P[0][e]) * u[e]);
      const q = new DOMPoint(d[0], d[1]).matrixTransform(c[0].getScreenCTM());
      return [q.x, q.y];
    }, modelo, pontos);
  }

  it('drops a dragged point on the model point under the pointer', async () => {
    const p = await a.Pagina.de(ambiente);
    for (const [ponto, alvo] of [[3, [4, 5]], [2, [-0.5, 3.5]]]) {
      const centro = await p.page.$eval(`circle[data-ponto="${ponto}"]`, (c) => { const r = c.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; });
      const destino = await telaDe(p, alvo, a.FIXO);
      await p.page.mouse.move(...centro);
      await p.page.mouse.down();
      await p.page.mouse.move(...destino, { steps: 4 });
      await p.page.mouse.up();
      const lido = await p.page.evaluate((i) => ['x', 'y'].map((c) => Number(document.querySelector(`input[name="${c}${i}"]`).value)), ponto);
      // a third of a pixel of the drawing, in model units
      const [u0, u3] = await Promise.all([telaDe(p, [0, 0], a.FIXO), telaDe(p, [1, 1], a.FIXO)]);
      const tolerancia = [0, 1].map((e) => 1 / 3 / Math.abs(u3[e] - u0[e]));
      lido.forEach((v, e) => assert.ok(Math.abs(v - alvo[e]) <= tolerancia[e] + 5e-4 * Math.abs(alvo[e]),
        `P${ponto} dropped at ${lido}, aimed at ${alvo}`));
      await p.page.click('#repor');
    }
    await p.fecha();
  });

  it('shows every control point and its label inside the drawing: cylinder links, and the viewer\'s profile, its middle points off the curve', async () => {
    for (const consulta of ['', '?pontos=2,0,2,1,2,2,2,3', '?pontos=0.01,0,0.01,100,0.01,200,0.01,300', '?pontos=500,0,500,0.001,500,0.002,500,0.003']) {
      const p = await a.Pagina.de(ambiente, consulta);
      const fora = await p.page.evaluate(() => {
        const caixa = document.getElementById('desenho').getBoundingClientRect();
        return [...document.querySelectorAll('#desenho circle[data-ponto], #desenho text')].filter((c) => {
          const r = c.getBoundingClientRect();
          return r.left < caixa.left || r.right > caixa.right || r.top < caixa.top || r.bottom > caixa.bottom;
        }).map((c) => c.dataset.ponto || c.textContent);
      });
      assert.deepEqual(fora, [], consulta);
      await p.fecha();
    }
  });
});

describe('links, exactly', () => {
  it('keep the shown float to 9 significant digits, and read spaces as the programs do', async () => {
    const p = await a.Pagina.de(ambiente);
    const valores = [0, 0, 6.12345678, 0, -1, 4.00000048, 3, 4];
    await p.aplicaCampos(valores);
    const link = new URL(p.endereco()).searchParams.get('pontos').split(',').map(Number);
    link.forEach((x, i) => assert.equal(Math.fround(x), Math.fround(valores[i]), `number ${i} of the link: ${x}`));
    await p.fecha();
    const q = await a.Pagina.de(ambiente, '?pontos=' + encodeURIComponent(' 0, 0, 6.12345678, 0 ,-1,4.00000048, 3, 4 '));
    assert.match(await q.texto('#mensagem'), /profile of the link/);
    assert.deepEqual((await q.page.evaluate(() => JSON.parse(Module.ccall('revolucao_estado', 'string', [], [])).pontos)).map(Math.fround),
      valores.map(Math.fround));
    await q.fecha();
  });
});

describe('colours the legend names', () => {
  it('keep the overlays apart, each named', async () => {
    const p = await a.Pagina.de(ambiente, '?modo=g&zeros=1&direcoes=1&geodesica=0.35,0,60,20&leque=4&sonda=0.5,1');
    const cores = {};
    for (const seletor of ['[data-zero="H"]', '[data-direcao="1"]', '[data-direcao="2"]', '[data-marca="vertice"]', '[data-marca="escolhido"]',
      '[data-geodesica="psi"]', '[data-geodesica="leque"]'])
      cores[seletor] = (await p.page.$eval('#legenda-linhas li' + seletor + ' .amostra', (e) => getComputedStyle(e).backgroundColor)).match(/\d+/g).map(Number);
    const nomes = Object.keys(cores);
    for (let i = 0; i < nomes.length; ++i)
      for (let j = i + 1; j < nomes.length; ++j)
        assert.ok(a.distancia(cores[nomes[i]], cores[nomes[j]]) >= 75, `${nomes[i]} ${cores[nomes[i]]} and ${nomes[j]} ${cores[nomes[j]]} look alike`);
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });

  it('fade the principal directions where the surface turns away, so none piles up at the silhouette', async () => {
    // the cylinder r = 2 seen from the front: its outline at x = 256 +- 2 * 51.2, ring 0 on it
    const p = await a.Pagina.de(ambiente, '?pontos=2,0,2,1,2,2,2,3&modo=g&direcoes=1');
    const s = await p.estado(), img = await p.imagem();
    const d = [s.cores.d1, s.cores.d2].map((c) => c.map((x) => 255 * x));
    let borda = 0, meio = 0;
    for (let y = 0; y < 512; ++y)
      for (let x = 0; x < 512; ++x) {
        if (!d.some((c) => a.distancia(a.pixel(img, x, y), c) <= 40)) continue;
        if (Math.abs(Math.abs(x + 0.5 - 256) - 102.4) <= 3) ++borda;
        if (Math.abs(x + 0.5 - 256) <= 20) ++meio;
      }
    assert.ok(meio > 50, `${meio} pixels of full colour facing the eye`);
    assert.equal(borda, 0, `${borda} pixels of full colour along the outline`);
    await p.fecha();
  });

  it('are the colours drawn', async () => {
    const p = await a.Pagina.de(ambiente);
    await p.teclas('w'.repeat(12) + 'qqqq');
    const amostras = await p.page.$$eval('#legenda .amostra', (s) => s.map((e) => getComputedStyle(e).backgroundColor));
    const img = await p.imagem();
    const contagem = (alvo) => {
      let n = 0;
      for (let y = 0; y < img.height; ++y) for (let x = 0; x < img.width; ++x) if (a.distancia(a.pixel(img, x, y), alvo) <= 1) ++n;
      return n;
    };
    assert.equal(amostras.length, 3);
    for (const cor of amostras) {
      const alvo = cor.match(/\d+/g).map(Number);
      assert.ok(contagem(alvo) >= 8, `${cor} of the legend is hardly drawn`);
    }
    // each row's colour where its own vector is drawn, at the probe (5, 13): along its outer half
    const linhas = await p.page.$$eval('#legenda .chave', (l) => l.map((e) => [e.textContent.split(/[ :]/)[0], getComputedStyle(e.querySelector('.amostra')).backgroundColor]));
    const v = a.vertice(a.FIXO, 5, 13);
    for (const [nome, cor] of linhas) {
      const alvo = cor.match(/\d+/g).map(Number);
      const acertos = [0.6, 0.7, 0.8, 0.9].filter((f) => a.perto(img, ...a.pixelDe(v.ponto.map((x, i) => x + 0.5 * f * v[nome][i])), 1,
        (q) => a.distancia(q, alvo) <= 1)).length;
      assert.ok(acertos >= 3, `${nome} is named ${cor}, drawn otherwise`);
    }
    // the ramp's ends and middle: the colours at the smallest and largest K's vertices
    await p.teclas('g');
    const paradas = (await p.page.$eval('#barra', (b) => getComputedStyle(b).backgroundImage)).match(/rgb\([^)]*\)/g)
      .map((c) => c.match(/\d+/g).map(Number));
    const g = await p.imagem();
    const K = [];
    for (let k = 0; k < 30; ++k) K.push(a.curvaturas(a.referencia(a.FIXO, k / 30)).K);
    for (const [k, parada] of [[K.indexOf(Math.min(...K)), paradas[0]], [K.indexOf(Math.max(...K)), paradas[2]]]) {
      const [c, l] = a.pixelDe(a.vertice(a.FIXO, 0, k).ponto);
      assert.ok(a.perto(g, c, l, 1, (q) => a.distancia(q, parada) <= 3), `sample ${k}: no pixel of ${parada} there`);
    }
    await p.fecha();
  });
});

describe('a WebGL failure', () => {
  for (const [nome, falsifica, motivo] of [
    ['a shader that does not compile', 'getShaderParameter', /vertex shader did not compile: injected failure/],
    ['a program that does not link', 'getProgramParameter', /did not link: injected failure/]]) {
    it(`is said on the page: ${nome}`, async () => {
      const page = await a.novaPagina(ambiente);
      await page.evaluateOnNewDocument((metodo) => {
        for (const C of [WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean)) {
          const original = C.prototype[metodo];
          C.prototype[metodo] = function (objeto, qual) {
            return qual === this.COMPILE_STATUS || qual === this.LINK_STATUS ? false : original.call(this, objeto, qual);
          };
          C.prototype.getShaderInfoLog = () => 'injected failure';
          C.prototype.getProgramInfoLog = () => 'injected failure';
        }
      }, falsifica);
      await page.goto(ambiente.endereco);
      await page.waitForSelector('#erro-gl:not([hidden])');
      assert.match(await page.$eval('#erro-gl', (e) => e.textContent), motivo);
      await page.close();
    });
  }
});

describe('bad input', () => {
  const recusados = [
    ['a negative radius', [1, 0, -3, 1, -3, 2, 1, 3], /negative/],
    ['meeting the axis', [3, 0, -1, 1, -1, 2, 3, 3], /meets the axis/],
    ['a cone point', [0, 0, 1, 1, 2, 2, 3, 3], /cone point/],
    ['a vanishing derivative', [1, 0, 1, 0, 2, 2, 3, 3], /derivative vanishes/],
  ];

  for (const [nome, pontos, motivo] of recusados) {
    it(`a link with ${nome} is refused and the viewer's profile shown`, async () => {
      const p = await a.Pagina.de(ambiente, '?pontos=' + pontos.join(','));
      assert.match(await p.texto('#mensagem'), /refused/);
      assert.match(await p.texto('#mensagem'), motivo);
      assert.match(await p.texto('#relatorio'), /^ponto0 = \( 0\.000000 , 0\.000000 , 0\.000000 \)\nGaussiana = 0\.005487\n/);
      await p.fecha();
    });
  }

  it('the editor refuses bad fields and unbuildable profiles and keeps the surface', async () => {
    const p = await a.Pagina.de(ambiente);
    const inicio = await p.imagem();
    const sonda = await p.sonda();
    for (const [valores, motivo] of [[[0, 0, 'abc', 0, -1, 4, 3, 4], /not a number/], [[0, 0, 'NaN', 0, -1, 4, 3, 4], /not a number/],
      [[0, 0, '1e999', 0, -1, 4, 3, 4], /not a number/], [[0, 0, '', 0, -1, 4, 3, 4], /not a number/],
      ...recusados.map(([, v, m]) => [v, m])]) {
      await p.aplicaCampos(valores);
      assert.match(await p.texto('#mensagem'), motivo, String(valores));
      assert.match(await p.texto('#mensagem'), /unchanged/);
      assert.deepEqual(await p.sonda(), sonda);
      assert.ok(a.diferentes(inicio, await p.imagem(), 8) < 20);
      assert.equal(new URL(p.endereco()).searchParams.get('pontos'), null);
    }
    await p.fecha();
  });

  it('a link with the wrong count or junk is refused', async () => {
    for (const consulta of ['?pontos=1,2,3', '?pontos=0,0,6,0,-1,4,3,4,5', '?pontos=0,0,6,0,-1,4,3,x', '?pontos=0,0,6,0,-1,4,3,Infinity', '?pontos=']) {
      const p = await a.Pagina.de(ambiente, consulta);
      assert.match(await p.texto('#mensagem'), /refused.*eight finite numbers/, consulta);
      const textos = (await p.texto('#sonda')) + (await p.texto('#relatorio'));
      assert.doesNotMatch(textos, /NaN|Infinity/);
      assert.match(await p.texto('#relatorio'), /^ponto0 = \( 0\.000000 /);
      await p.fecha();
    }
  });
});
