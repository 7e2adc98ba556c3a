// Chains on the page: ?perfil= and the exact presets against the closed forms of the sphere,
// the torus and the spheroid, a closed chain drawn closed, a refused chain named with the
// profile shown kept, the chain editor's joints kept G1 when a point is dragged, no zero line
// where a curvature jumps across 0 at a joint, and the address that reopens the chain edited.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const a = require('./ajuda.js');

let ambiente;
before(async () => { ambiente = await a.abre(); });
after(async () => { await ambiente.fecha(); });

// An S of two quarter circles bent opposite ways, meeting upright at (2, 1): the meridian's
// curvature changes sign there, so K jumps from -1/2 to +1/2 at t = 1/2; K = 0 only at the
// ends, where the tangent is level.
const S = '3,0 2,0,0.70710678118654757 2,1; 2,1 2,2,0.70710678118654757 1,2';

// K at a point p of each preset's surface, from its implicit closed form.
const R = Math.hypot;
const CURVATURA = {
  'esfera:1': () => 1,
  'toro:3,1': (p) => { const c = R(p[0], p[2]) - 3; return c / (1 * (3 + c)); },  // cos v = (rho - R) / r, r = 1
  'elipsoide:2,1': (p) => { const r = R(p[0], p[2]), y = p[1]; return 1 / (2 ** 4 * 1 * (r * r / 2 ** 4 + y * y) ** 2); },
};

const cadeia = (p) => p.page.evaluate(() => JSON.parse(Module.ccall('revolucao_cadeia', 'string', [], [])));
const legenda = (p) => p.page.evaluate(() => JSON.parse(Module.ccall('revolucao_legenda', 'string', [], [])));

// The largest angle between the legs on the two sides of every joint, from the control points:
// a rational segment's end tangent runs along its end leg whatever its weights.
function maiorQuina(c) {
  const n = c.segmentos.length;
  let pior = 0;
  for (let j = c.fechado ? 0 : 1; j < n; ++j) {
    const antes = c.segmentos[(j + n - 1) % n], depois = c.segmentos[j];
    const u = [antes.at(-1)[0] - antes.at(-2)[0], antes.at(-1)[1] - antes.at(-2)[1]];
    const v = [depois[1][0] - depois[0][0], depois[1][1] - depois[0][1]];
    pior = Math.max(pior, Math.abs(Math.atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1])));
  }
  return pior;
}

describe('?perfil= and the presets', () => {
  it('?perfil=toro:3,1 opens the torus, closed: no rim, no pole, its meridians drawn round', async () => {
    const p = await a.Pagina.de(ambiente, '?perfil=toro:3,1&vertice=18,14');
    const s = await p.estado();
    assert.equal(s.perfil, 'toro:3,1');
    assert.equal(s.fechado, true);
    assert.equal(s.segmentos, 4);
    assert.equal(s.pontos, null);
    assert.match(await p.texto('#mensagem'), /Opened the profile of the link/);
    assert.match(await p.texto('#comando-vtk'), /^revolucao_dados --perfil toro:3,1 --grade 144,120 --vtk -$/);
    // ring 0's last meridian segment, from sample 29 back to sample 0, is drawn; in the middle
    // of it nothing else passes within 2 pixels
    const img = await p.imagem();
    const v = 2 * Math.PI * 29 / 30, a29 = [3 + Math.cos(v), Math.sin(v), 0];
    const meio = a.pixelDe([(a29[0] + 4) / 2, a29[1] / 2, 0]);
    assert.ok(a.perto(img, meio[0], meio[1], 1, a.aceso), 'the closing segment is drawn');
    // the shaded grid wraps: 2 N M triangles, none at a pole
    await p.page.select('#vista', 'superficie');
    await p.quadro();
    assert.equal((await legenda(p)).triangulos, 2 * 144 * 120);
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });

  for (const [valor, texto] of [['esfera', 'esfera:1'], ['toro', 'toro:3,1'], ['elipsoide', 'elipsoide:2,1']]) {
    it(`the preset ${valor} is ${texto}, its vertices' K the closed form's`, async () => {
      const p = await a.Pagina.de(ambiente);
      await p.page.select('#predefinidos', valor);
      await p.quadro();
      assert.doesNotMatch(await p.texto('#mensagem'), /Not applied/);
      for (const teclas of ['', 'wwwwwww', 'wwwwwwwwwwwwwqqq']) {
        await p.teclas(teclas);
        const s = await p.estado();
        assert.equal(s.perfil, texto);
        const K = CURVATURA[texto](s.ponto);
        assert.ok(Math.abs(s.K - K) <= 2e-6 * Math.max(1, Math.abs(K)), `${texto} at ${s.posu},${s.posv}: K ${s.K}, closed form ${K}`);
      }
      assert.equal(await p.page.$eval('#texto-cadeia', (e) => e.value), texto);
      assert.match(new URL(p.endereco()).searchParams.get('perfil'), new RegExp('^' + texto + '$'));
      assert.deepEqual(p.erros, []);
      await p.fecha();
    });
  }
});

describe('picking on a chain', () => {
  it('a click on the torus gives the exact point there, across the wrap at t = 0 too', async () => {
    const p = await a.Pagina.de(ambiente, '?perfil=toro:3,1&vista=superficie&x=30');
    const [x0, y0, escala] = await p.canto();
    // points of the front ring (theta = 90 degrees, towards the viewer) at the tube's angle v
    for (const v of [Math.PI / 4, 0.02, -0.02]) {
      const q = [0, Math.sin(v), 3 + Math.cos(v)];
      const [c, l] = a.pixelDe(q, 30);
      await p.page.mouse.click(x0 + (c + 0.5) * escala, y0 + (l + 0.5) * escala);
      await p.quadro();
      const e = await p.page.evaluate(() => estadoPagina.le('escolhido'));
      assert.ok(e, `nothing picked at v = ${v}`);
      const t = (v / (2 * Math.PI) + 1) % 1;
      const dt = Math.min(Math.abs(e.t - t), 1 - Math.abs(e.t - t));
      assert.ok(dt < 0.01 && e.t >= 0 && e.t < 1, `v = ${v}: t ${e.t}, expected about ${t}`);
      assert.ok(Math.abs(e.theta - Math.PI / 2) < 0.02, `theta ${e.theta}`);
      const K = CURVATURA['toro:3,1'](e.position);
      assert.ok(Math.abs(e.K - K) < 1e-12, `K ${e.K}, closed form ${K}`);
    }
    await p.fecha();
  });
});

describe('refused chains', () => {
  for (const [consulta, motivo] of [['?perfil=toro:1,3', /r/], ['?perfil=4,0 4,1 3,1; 3,1 2,2 2,0', /corner/], ['?perfil=1,0 2,1,-1 3,2', /weight/],
    ['?perfil=bola:1', /preset|unknown/]]) {
    it(`${consulta} is named and the viewer's profile shown`, async () => {
      const p = await a.Pagina.de(ambiente, consulta);
      const m = await p.texto('#mensagem');
      assert.match(m, /^The link's profile was refused: /);
      assert.match(m, motivo);
      assert.equal(m.split('\n').length, 1);
      assert.deepEqual((await p.estado()).pontos, [0, 0, 6, 0, -1, 4, 3, 4]);
      await p.fecha();
    });
  }

  it('a chain typed with a corner is named in one line and the torus stays', async () => {
    const p = await a.Pagina.de(ambiente, '?perfil=toro:3,1');
    const antes = await p.imagem();
    await p.page.$eval('#texto-cadeia', (e) => { e.value = '4,0 4,1 3,1; 3,1 2,2 2,0'; });
    await p.page.click('#aplica-cadeia');
    await p.quadro();
    const m = await p.texto('#mensagem');
    assert.match(m, /^Not applied: .*corner.*\. The surface shown is unchanged\.$/);
    assert.equal((await p.estado()).perfil, 'toro:3,1');
    assert.equal(await p.page.$eval('#texto-cadeia', (e) => e.value), 'toro:3,1');
    assert.equal(a.diferentes(antes, await p.imagem(), 0), 0);
    assert.match(new URL(p.endereco()).searchParams.get('perfil'), /^toro:3,1$/);
    await p.fecha();
  });
});

describe('the chain editor', () => {
  it('a dragged control point turns the point across each joint with it: every joint stays G1', async () => {
    const p = await a.Pagina.de(ambiente, '?perfil=toro:3,1');
    const antes = await cadeia(p);
    const caixa = await (await p.page.$('#desenho-cadeia circle[data-segmento="0"][data-ponto="1"]')).boundingBox();
    await p.page.mouse.move(caixa.x + caixa.width / 2, caixa.y + caixa.height / 2);
    await p.page.mouse.down();
    await p.page.mouse.move(caixa.x + caixa.width / 2 + 12, caixa.y + caixa.height / 2 - 9, { steps: 4 });
    await p.page.mouse.up();
    await p.quadro();
    assert.doesNotMatch(await p.texto('#mensagem'), /Not/);
    const c = await cadeia(p);
    assert.equal(c.segmentos.length, 4);
    assert.equal(c.fechado, true);
    // where the pointer took it, to a pixel, whatever the panels around did meanwhile
    const k = await p.page.evaluate(() => escalaCadeia.k);
    assert.ok(Math.abs(c.segmentos[0][1][0] - (antes.segmentos[0][1][0] + 12 / k)) <= 1 / k, `x ${c.segmentos[0][1][0]}`);
    assert.ok(Math.abs(c.segmentos[0][1][1] - (antes.segmentos[0][1][1] + 9 / k)) <= 1 / k, `y ${c.segmentos[0][1][1]}`);
    assert.ok(maiorQuina(antes) < 1e-12);
    assert.ok(maiorQuina(c) < 1e-9, `a joint turned by ${maiorQuina(c)} rad`);
    // both neighbours' points across the joints moved with it
    assert.notDeepEqual(c.segmentos[3][1], antes.segmentos[3][1]);
    assert.notDeepEqual(c.segmentos[1][1], antes.segmentos[1][1]);
    assert.equal((await p.estado()).perfil, c.texto);
    // one undo step for the whole drag
    await p.page.click('#desfaz');
    await p.quadro();
    assert.equal((await p.estado()).perfil, 'toro:3,1');
    await p.fecha();
  });

  it('splits and removes a segment and edits a weight', async () => {
    const p = await a.Pagina.de(ambiente, '?perfil=esfera:1');
    await p.page.click('#segmentos-cadeia button.divide[data-segmento="1"]');
    await p.quadro();
    let c = await cadeia(p);
    assert.equal(c.segmentos.length, 3);
    assert.ok(maiorQuina(c) < 1e-9);
    // the same sphere: K is still 1 at the selected vertex
    assert.ok(Math.abs((await p.estado()).K - 1) < 2e-6);
    await p.page.click('#segmentos-cadeia button.remove[data-segmento="2"]');
    await p.quadro();
    c = await cadeia(p);
    assert.equal(c.segmentos.length, 2);
    await p.page.$eval('#segmentos-cadeia input.peso[data-segmento="0"][data-ponto="1"]', (e) => {
      e.value = '1.5';
      e.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await p.quadro();
    c = await cadeia(p);
    assert.equal(c.segmentos[0][1][2], 1.5);
    await p.page.$eval('#segmentos-cadeia input.peso[data-segmento="0"][data-ponto="1"]', (e) => {
      e.value = '-2';
      e.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await p.quadro();
    assert.match(await p.texto('#mensagem'), /^Not applied: .*weight/);
    assert.equal((await cadeia(p)).segmentos[0][1][2], 1.5);
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });

  it('the address reopens the chain edited, segment for segment', async () => {
    const p = await a.Pagina.de(ambiente, '?perfil=toro:3,1&x=20');
    await p.page.click('#segmentos-cadeia button.divide[data-segmento="2"]');
    await p.quadro();
    const c = await cadeia(p);
    const endereco = p.endereco();
    assert.equal(new URL(endereco).searchParams.get('perfil'), c.texto);
    await p.fecha();
    const q = await a.Pagina.de(ambiente, new URL(endereco).search);
    assert.deepEqual(await cadeia(q), c);
    assert.equal((await q.estado()).xRot, 20);
    await q.fecha();
  });
});

describe('downloads of a chain', () => {
  it('are the bytes of revolucao_dados --perfil for the preset and for a chain edited', async () => {
    const pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'revolucao-baixa-cadeia-'));
    try {
      const p = await a.Pagina.de(ambiente, '?perfil=toro:3,1&vista=superficie&resolucao=24,16');
      const cdp = await ambiente.browser.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: pasta, eventsEnabled: true });
      for (const editado of [false, true]) {
        if (editado) {
          await p.page.click('#segmentos-cadeia button.divide[data-segmento="0"]');
          await p.quadro();
        }
        const texto = (await p.estado()).perfil;
        const comando = await p.texto('#comando-vtk');
        assert.equal(comando, `revolucao_dados --perfil ${editado ? `'${texto}'` : texto} --grade 24,16 --vtk -`);
        for (const formato of ['csv', 'ply']) {
          const pagina = await a.baixado(p, cdp, pasta, '#baixa-' + formato);
          const r = spawnSync(process.env.REVOLUCAO_DADOS_BIN, ['--perfil', texto, '--grade', '24,16', '--' + formato, '-'], { maxBuffer: 1 << 28 });
          assert.equal(r.status, 0, String(r.stderr));
          assert.ok(r.stdout.length > 1000);
          assert.ok(pagina.equals(r.stdout), `${texto} ${formato}: ${pagina.length} bytes from the page, ${r.stdout.length} from the command`);
        }
      }
      await cdp.detach();
      await p.fecha();
    } finally {
      fs.rmSync(pasta, { recursive: true, force: true });
    }
  });
});

describe('zero lines of a chain', () => {
  it('a jump of K across 0 at a joint is no zero line: the legend says so and nothing is drawn there', async () => {
    const consulta = '?perfil=' + encodeURIComponent(S) + '&vista=superficie&x=30&vertice=18,14';
    const p = await a.Pagina.de(ambiente, consulta + '&zeros=1');
    const zeros = await p.page.$$eval('#legenda-linhas li[data-zero="K"][data-t]', (l) => l.map((e) => Number(e.dataset.t)));
    assert.deepEqual(zeros, [0, 1]);
    const saltos = await p.page.$$eval('#legenda-linhas li[data-salto="K"]', (l) => l.map((e) => [Number(e.dataset.t), e.textContent]));
    assert.equal(saltos.length, 1);
    assert.equal(saltos[0][0], 0.5);
    assert.match(saltos[0][1], /K jumps across 0 at the joint t = 0\.5\d*: no zero line there/);
    const com = await p.imagem();
    await p.fecha();
    const q = await a.Pagina.de(ambiente, consulta);
    const sem = await q.imagem();
    await q.fecha();
    // the circles' front halves: at t = 0 (radius 3, height 0) the line is drawn, at the joint
    // (radius 2, height 1) the two pictures are the same
    const muda = (raio, altura) => {
      let n = 0;
      for (let i = 0; i < 90; ++i) {
        const u = Math.PI * (i + 0.5) / 90, [x, y] = a.pixelDe([raio * Math.cos(u), altura, raio * Math.sin(u)], 30);
        let difere = false;
        for (let dy = -1; dy <= 1; ++dy)
          for (let dx = -1; dx <= 1; ++dx) {
            const c = Math.floor(x) + dx, l = Math.floor(y) + dy;
            if (a.distancia(a.pixel(com, c, l), a.pixel(sem, c, l)) > 24) difere = true;
          }
        if (difere) ++n;
      }
      return n;
    };
    assert.ok(muda(3, 0) > 45, 'the zero line at t = 0 is drawn');
    assert.equal(muda(2, 1), 0);
  });

  it('a segment where K is 0 throughout is named, not drawn', async () => {
    const p = await a.Pagina.de(ambiente, '?perfil=' + encodeURIComponent('2,0 2,1; 2,1 2,3,0.70710678118654757 0,3') + '&zeros=1');
    const trechos = await p.page.$$eval('#legenda-linhas li[data-trecho="K"]', (l) => l.map((e) => [e.dataset.segmento, e.textContent]));
    assert.deepEqual(trechos, [['1', 'K = 0 on all of segment 1: no line']]);
    assert.equal(await p.page.$$eval('#legenda-linhas li[data-zero="K"][data-t]', (l) => l.length), 0);
    await p.fecha();
  });
});
