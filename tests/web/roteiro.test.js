// A lecture as steps in headless Chromium: steps added from the page, saved as a JSON file,
// opened again by ?roteiro= (the file served beside the page) and from the file field, stepped
// with the arrows and PageUp/PageDown (not while a field has the focus), each step's address
// applied; files that are not a lecture, or name another place, refused.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const a = require('./ajuda.js');

let ambiente;
before(async () => { ambiente = await a.abre(); });
after(async () => { await ambiente.fecha(); });

const PASSOS = [
  ['The sphere: every section alike', '?perfil=esfera:1&sonda=0.3,0.4&secao=30'],
  ['The torus inside: a saddle', '?perfil=toro:3,1&sonda=0.5,2&secao=60&meusnier=30&linhas=1'],
  ['The plot against arc length', '?perfil=toro:3,1&grafico=K,H&grafico_eixo=s'],
];

// A tab whose request for /NAME is answered with `corpo` (the file beside the page).
async function comArquivo(nome, corpo, consulta) {
  const page = await a.novaPagina(ambiente);
  await page.setViewport({ width: 1300, height: 1900 });
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    if (new URL(r.url()).pathname === '/' + nome) r.respond({ status: 200, contentType: 'application/json', body: corpo });
    else r.continue();
  });
  const p = new a.Pagina(page);
  await page.goto(ambiente.endereco + consulta);
  await page.waitForSelector('body[data-pronto="1"]');
  return p;
}
const espera = (p) => p.page.waitForSelector('#roteiro[data-arquivo]');
const painel = (p) => p.page.$eval('#roteiro', (e) => ({ passos: Number(e.dataset.passos), passo: Number(e.dataset.passo) }));

// Presses `tecla` and waits for the step's page to be ready.
async function passa(p, tecla) {
  await Promise.all([p.page.waitForNavigation(), p.page.keyboard.press(tecla)]);
  await p.page.waitForSelector('body[data-pronto="1"]');
  await espera(p);
}

describe('a lecture as steps', () => {
  it('made from the page, saved, opened by ?roteiro= and stepped with the keys', async () => {
    const pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'revolucao-roteiro-'));
    try {
      // three steps, each the page as it was when added
      const p = await a.Pagina.de(ambiente, PASSOS[0][1]);
      await p.page.type('#roteiro-titulo', 'Normal sections');
      for (const [i, [titulo, consulta]] of PASSOS.entries()) {
        if (i) {
          await p.page.goto(ambiente.endereco + consulta);
          await p.page.waitForSelector('body[data-pronto="1"]');
        }
        await p.page.type('#passo-titulo', titulo);
        await p.page.click('#adiciona-passo');
      }
      assert.deepEqual(await painel(p), { passos: 3, passo: 0 });
      const cdp = await ambiente.browser.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: pasta, eventsEnabled: true });
      const salvo = await a.baixado(p, cdp, pasta, '#salva-roteiro');
      await cdp.detach();
      const roteiro = JSON.parse(salvo.toString('utf8'));
      assert.equal(roteiro.titulo, 'Normal sections');
      assert.deepEqual(roteiro.passos.map((s) => s.titulo), PASSOS.map(([t]) => t));
      // each step's address holds what its page was opened with (and whatever the page added)
      roteiro.passos.forEach((s, i) => {
        const guardado = new URLSearchParams(s.endereco), pedido = new URLSearchParams(PASSOS[i][1]);
        for (const [nome, valor] of pedido) assert.equal(guardado.get(nome), valor, `step ${i + 1}: ${nome}`);
      });
      assert.deepEqual(p.erros, []);
      await p.fecha();

      // a new tab (nothing kept) opens the file beside the page
      const q = await comArquivo('aula_teste.json', salvo, '?roteiro=aula_teste.json');
      await espera(q);
      assert.deepEqual(await painel(q), { passos: 3, passo: 0 });
      assert.equal(await q.page.$eval('#roteiro-titulo', (e) => e.value), 'Normal sections');
      // → from no step goes to the first; PageDown, → on; ← and PageUp back
      for (const [tecla, passo] of [['ArrowRight', 1], ['PageDown', 2], ['ArrowRight', 3], ['ArrowLeft', 2], ['PageUp', 1]]) {
        await passa(q, tecla);
        assert.deepEqual(await painel(q), { passos: 3, passo }, `${tecla} to step ${passo}`);
        const endereco = new URL(q.endereco()).searchParams;
        assert.equal(endereco.get('roteiro'), 'aula_teste.json');
        assert.equal(endereco.get('passo'), String(passo));
        for (const [nome, valor] of new URLSearchParams(PASSOS[passo - 1][1])) assert.equal(endereco.get(nome), valor, `step ${passo}: ${nome}`);
      }
      // the step's settings are applied: step 1's section on the sphere, -1 at every φ
      const euler = await q.page.$eval('#sonda-secao tr[data-campo="euler"] td:last-child', (e) => Number(e.dataset.valor));
      assert.ok(Math.abs(euler + 1) < 1e-12, String(euler));
      // a field with the focus keeps its arrows: no step
      await q.page.focus('#passo-titulo');
      await q.page.keyboard.press('ArrowRight');
      await q.quadro();
      assert.equal(new URL(q.endereco()).searchParams.get('passo'), '1');
      assert.deepEqual(q.erros, []);
      await q.page.close();

      // and from the file field, in a tab of its own
      const r = await a.Pagina.de(ambiente, '');
      const arquivo = path.join(pasta, 'aula.json');
      fs.writeFileSync(arquivo, salvo);
      await (await r.page.$('#abre-roteiro')).uploadFile(arquivo);
      await r.page.waitForFunction(() => document.getElementById('roteiro').dataset.passos === '3');
      assert.deepEqual(await r.page.$$eval('#roteiro-passos li', (ls) => ls.map((l) => l.dataset.endereco)), roteiro.passos.map((s) => s.endereco));
      await r.fecha();
    } finally {
      fs.rmSync(pasta, { recursive: true, force: true });
    }
  });

  const recusas = [
    ['a step naming another place', JSON.stringify({ passos: [{ titulo: 'away', endereco: 'https://example.com/?x=1' }] }), /must be this page's query/],
    ['a step without a title', JSON.stringify({ passos: [{ endereco: '?x=1' }] }), /needs a "titulo"/],
    ['not JSON', '{passos: [', /not JSON/],
    ['no list of steps', '{"titulo": "x"}', /no list "passos"/],
  ];
  for (const [nome, corpo, mensagem] of recusas)
    it(`refuses ${nome}, named in the warnings`, async () => {
      const p = await comArquivo('ruim.json', corpo, '?roteiro=ruim.json');
      await espera(p);
      assert.match(await p.texto('#avisos'), mensagem);
      assert.equal((await painel(p)).passos, 0);
      await p.page.close();
    });

  it('refuses a roteiro= that is not a file beside the page', async () => {
    for (const nome of ['../segredo.json', 'pasta/aula.json', 'aula.txt', 'https://example.com/a.json']) {
      const p = await a.Pagina.de(ambiente, '?roteiro=' + encodeURIComponent(nome));
      assert.match(await p.texto('#avisos'), /roteiro must name a \.json file beside the page/, nome);
      await p.fecha();
    }
  });
});
