// Saves the README's pictures of the lecture's panels from the real page: node
// fotografa_licao.js FOLDER, with REVOLUCAO_SITE set to the built page. The plot with a band
// and the picked point's cursor, the circles and the indicatrix at an elliptic and at a
// hyperbolic point, the Gauss map (the torus's two sheets too), the Gauss-Bonnet table, and the
// lecture layout on a projector and on a phone upright and on its side.
'use strict';
const path = require('node:path');
const a = require('./ajuda.js');

const VISTA = '&vista=superficie&mapa=divergente&faixa=simetrica&x=20&y=30';
const ELEMENTOS = [
  ['licao_grafico.png', '?grafico=K,H&banda=0.2,0.45&sonda=0.5,0.3', '#grafico'],
  ['licao_circulos.png', '?circulos=1&indicatriz=1&sonda=0.5,1.3&zoom=1.2&centro=2' + VISTA, '#canvas'],
  ['licao_hiperboles.png', '?pontos=2,0,0.5,1,0.5,2,2,3&circulos=1&indicatriz=1&sonda=0.5,2.1&zoom=1.5&centro=1.5' + VISTA, '#canvas'],
  ['licao_gauss.png', '?gauss=1&sonda=0.5,2.1' + VISTA, '#gauss'],
  ['licao_integral.png', '?banda=0.2,0.45', '#integral'],
  ['licao_gauss_toro.png', '?perfil=toro:3,1&gauss=1&banda=0.1,0.6&sonda=0.2,0.3' + VISTA, '#gauss'],
];
const TELAS = [
  ['licao_aula.png', '?aula=1&gauss=1&circulos=1&indicatriz=1&sonda=0.5,2.1&grafico=K,H', { width: 1920, height: 1080 }],
  ['licao_telefone.png', '?aula=1&sonda=0.5,2.1&circulos=1', { width: 390, height: 844 }],
  ['licao_paisagem.png', '?aula=1&gauss=1&sonda=0.5,2.1&circulos=1', { width: 844, height: 390 }],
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
    for (const [nome, consulta, tela] of TELAS) {
      const p = await a.Pagina.de(ambiente, consulta, tela);
      await p.page.screenshot({ path: path.join(pasta, nome) });
      await p.fecha();
    }
  } finally {
    await ambiente.fecha();
  }
})();
