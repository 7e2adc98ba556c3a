// Saves the README's pictures of the normal section, Meusnier's plane and the lines of
// curvature from the real page: node fotografa_secao.js FOLDER, with REVOLUCAO_SITE set to
// the built page.
'use strict';
const path = require('node:path');
const a = require('./ajuda.js');

const VISTA = '&vista=superficie&mapa=divergente&faixa=simetrica&x=25&y=35';
const ELEMENTOS = [
  ['licao_secao.png', '?perfil=toro:3,1&sonda=0.12,1.2&secao=60&zoom=1.3' + VISTA, '#canvas'],
  ['licao_meusnier.png', '?perfil=esfera:1&sonda=0.45,2.2&secao=20&meusnier=55&zoom=3' + VISTA, '#canvas'],
  ['licao_linhas.png', '?perfil=toro:3,1&sonda=0.06,2.2&linhas=1&zoom=1.3' + VISTA, '#canvas'],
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
  } finally {
    await ambiente.fecha();
  }
})();
