// Saves the README's pictures of the normal section, Meusnier's plane, the lines of curvature,
// the plot against arc length, the light theme and a lecture's steps from the real page: node
// fotografa_secao.js FOLDER, with REVOLUCAO_SITE set to the built page.
'use strict';
const path = require('node:path');
const a = require('./ajuda.js');

const VISTA = '&vista=superficie&mapa=divergente&faixa=simetrica&x=25&y=35';
const ELEMENTOS = [
  ['licao_secao.png', '?perfil=toro:3,1&sonda=0.12,1.2&secao=60&zoom=1.3' + VISTA, '#canvas'],
  ['licao_meusnier.png', '?perfil=esfera:1&sonda=0.45,2.2&secao=20&meusnier=55&zoom=3' + VISTA, '#canvas'],
  ['licao_linhas.png', '?perfil=toro:3,1&sonda=0.06,2.2&linhas=1&zoom=1.3' + VISTA, '#canvas'],
  ['licao_eixo_s.png', '?perfil=toro:3,1&grafico=K,H&grafico_eixo=s&sonda=0.3,1', '#grafico'],
  ['licao_claro.png', '?perfil=toro:3,1&tema=claro&sonda=0.12,1.2&secao=60&circulos=1&zoom=1.3' + VISTA, '#canvas'],
  ['licao_sonda_secao.png', '?perfil=toro:3,1&sonda=0.06,2.2&secao=35&meusnier=30&linhas=1', '#sonda'],
];

(async () => {
  const pasta = process.argv[2] || '.';
  const ambiente = await a.abre();
  try {
    for (const [nome, consulta, seletor] of ELEMENTOS) {
      const p = await a.Pagina.de(ambiente, consulta);
      await (await p.page.$(seletor)).screenshot({ path: path.join(pasta, nome) });
      await p.fecha();
    }
    // a lecture of three steps, the second shown
    const p = await a.Pagina.de(ambiente, '?perfil=esfera:1&sonda=0.3,0.4&secao=30');
    for (const [titulo, consulta] of [['The sphere: every section alike', ''], ['The torus inside: a saddle', '?perfil=toro:3,1&sonda=0.5,2&secao=60&meusnier=30'],
      ['Lines of curvature', '?perfil=toro:3,1&sonda=0.1,2&linhas=1']]) {
      if (consulta) {
        await p.page.goto(ambiente.endereco + consulta);
        await p.page.waitForSelector('body[data-pronto="1"]');
      }
      await p.page.type('#passo-titulo', titulo);
      await p.page.click('#adiciona-passo');
    }
    await p.page.type('#roteiro-titulo', 'Normal sections');
    await p.page.click('#roteiro-passos li:nth-child(2) .vai');
    await p.page.waitForSelector('#roteiro[data-passo="2"]');
    await (await p.page.$('#roteiro')).screenshot({ path: path.join(pasta, 'licao_roteiro.png') });
    await p.fecha();
  } finally {
    await ambiente.fecha();
  }
})();
