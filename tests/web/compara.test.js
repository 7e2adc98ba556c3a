// The comparison panel (#compara) in headless Chromium: an estimate made from the command's own
// CSV of the grid shown, scored by the scorer compiled into the page, colours the surface by its
// error on the diverging map (the sign of a constant offset shows as the map's end), names a
// mistake, refuses a bad file in one line changing nothing, drops back to the quantity's
// colours, keeps nothing in the address and fits a phone's width.
'use strict';
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const a = require('./ajuda.js');

let ambiente, pasta, linhas;
const GRADE = '24,20';
const CONSULTA = '?vista=superficie&resolucao=' + GRADE;

before(async () => {
  ambiente = await a.abre();
  pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'revolucao-compara-'));
  const csv = path.join(pasta, 'g.csv');
  execFileSync(process.env.REVOLUCAO_DADOS_BIN, ['--grade', GRADE, '--csv', csv]);
  linhas = fs.readFileSync(csv, 'utf8').trim().split('\n').map((l) => l.split(','));
});
after(async () => {
  await ambiente.fecha();
  fs.rmSync(pasta, { recursive: true, force: true });
});

// A CSV of x,y,z,K,H from the grid's own values, each changed by f(column, value).
function estimativa(nome, f) {
  const c = Object.fromEntries(linhas[0].map((n, i) => [n, i]));
  const texto = ['x,y,z,K,H', ...linhas.slice(1).map((l) => [l[c.x], l[c.y], l[c.z], f('K', +l[c.K]), f('H', +l[c.H])].join(','))].join('\n') + '\n';
  const arquivo = path.join(pasta, nome);
  fs.writeFileSync(arquivo, texto);
  return arquivo;
}

async function escolhe(p, arquivo) {
  await p.page.evaluate(() => { for (const id of ['compara-mensagem', 'compara-titulo']) document.getElementById(id).textContent = ''; });
  const input = await p.page.$('#compara-arquivo');
  await input.uploadFile(arquivo);
  await p.page.waitForFunction(() => document.getElementById('compara-mensagem').textContent !== '' ||
    document.getElementById('compara-titulo').textContent !== '');
  await p.quadro();
}

// The share of the canvas's lit pixels whose red exceeds their blue by far, and the reverse.
function tons(img) {
  let vermelhos = 0, azuis = 0, acesos = 0;
  for (let y = 0; y < 512; ++y)
    for (let x = 0; x < 512; ++x) {
      const [r, g, b] = a.pixel(img, x, y);
      if (r + g + b < 60) continue;
      ++acesos;
      if (r > b + 60) ++vermelhos;
      if (b > r + 60) ++azuis;
    }
  return { vermelhos: vermelhos / acesos, azuis: azuis / acesos, acesos };
}

describe('the comparison panel', () => {
  it('colours the surface by a constant offset at the map\'s end of its sign, and back when dropped', async () => {
    const p = await a.Pagina.de(ambiente, CONSULTA);
    const antes = await p.imagem();
    const resultados = {};
    for (const [nome, d] of [['mais', 0.01], ['menos', -0.01]]) {
      await escolhe(p, estimativa(nome + '.csv', (q, x) => x + d));
      assert.equal(await p.texto('#compara-mensagem'), '');
      resultados[nome] = tons(await p.imagem());
      const notas = await p.texto('#compara-notas');
      assert.match(notas, /K +all +481 +0 +1\.00000e-02/);
      assert.match(await p.texto('#compara-diagnosticos'), /no usual mistake fits it/);
    }
    assert.ok(resultados.mais.vermelhos > 0.8, JSON.stringify(resultados));
    assert.ok(resultados.menos.azuis > 0.8, JSON.stringify(resultados));
    await p.page.click('#compara-limpa');
    await p.quadro();
    assert.equal(a.diferentes(antes, await p.imagem(), 0), 0, 'the quantity\'s colours are back');
    assert.ok(!p.endereco().includes('compara'), p.endereco());
    assert.deepEqual(p.erros, []);
    await p.fecha();
  });

  it('names the other normal and draws the scatter off the diagonal', async () => {
    const p = await a.Pagina.de(ambiente, CONSULTA + '&quantidade=H');
    await escolhe(p, estimativa('normal.csv', (q, x) => (q === 'H' ? -x : x)));
    const d = await p.texto('#compara-diagnosticos');
    assert.match(d, /looks like H: other normal \(undone, RMS .* → /);
    assert.match(await p.texto('#compara-notas'), /looks like H against the other normal \(negated\): undone, RMS/);
    assert.match(await p.texto('#compara-titulo'), /^normal\.csv: H, error = estimate − exact/);
    assert.ok(!p.endereco().includes('compara'), p.endereco());
    await p.fecha();
  });

  it('refuses a bad file in one line and changes nothing', async () => {
    const p = await a.Pagina.de(ambiente, CONSULTA);
    await escolhe(p, estimativa('bom.csv', (q, x) => x + 0.01));
    const antes = await p.imagem();
    const notas = await p.texto('#compara-notas');
    const ruim = path.join(pasta, 'ruim.csv');
    fs.writeFileSync(ruim, 'K,H\n1,2\nx,3\n');
    await escolhe(p, ruim);
    assert.equal(await p.texto('#compara-mensagem'), 'ruim.csv, line 3: K = \'x\' is not a finite number (leave the field empty where there is no value)');
    assert.equal(a.diferentes(antes, await p.imagem(), 0), 0);
    assert.equal(await p.texto('#compara-notas'), notas);
    await p.fecha();
  });

  it('is dropped when the grid changes', async () => {
    const p = await a.Pagina.de(ambiente, CONSULTA);
    await escolhe(p, estimativa('bom.csv', (q, x) => x + 0.01));
    await p.page.$eval('#resolucao', (e) => { e.value = '30,20'; e.dispatchEvent(new Event('change', { bubbles: true })); });
    await p.quadro();
    await p.page.waitForFunction(() => document.getElementById('compara-resultado').hidden);
    assert.match(await p.texto('#compara-mensagem'), /dropped: the grid or the profile changed/);
    await p.fecha();
  });

  it('fits a phone\'s width', async () => {
    const page = await a.novaPagina(ambiente);
    await page.setViewport({ width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await page.goto(ambiente.endereco + CONSULTA);
    await page.waitForSelector('body[data-pronto="1"]');
    const p = new a.Pagina(page);
    await escolhe(p, estimativa('bom.csv', (q, x) => x + 0.01));
    const larguras = await page.evaluate(() => {
      const e = document.getElementById('compara');
      return { pagina: document.documentElement.scrollWidth, janela: window.innerWidth, painel: e.getBoundingClientRect().right,
        canvas: document.getElementById('compara-dispersao').getBoundingClientRect().width };
    });
    assert.ok(larguras.pagina <= larguras.janela, JSON.stringify(larguras));
    assert.ok(larguras.painel <= larguras.janela, JSON.stringify(larguras));
    assert.ok(larguras.canvas > 200, JSON.stringify(larguras));
    await p.fecha();
  });
});
