// Saves pictures of the real page for the README: node fotografa.js FOLDER, with
// REVOLUCAO_SITE set to the built page. One per mode, the probe after a few keys, and the
// shaded surface: K on the diverging map with its zero lines, H on viridis with contours, and
// the principal directions; the torus's canvas.
'use strict';
const path = require('node:path');
const a = require('./ajuda.js');

const PAGINAS = [
  ['pagina_n.png', '', 'qqqqwwwwwwwwwwww'],
  ['pagina_g.png', '', 'g'],
  ['pagina_m.png', '', 'xxxxxxxxxxxxxxxm'],
  ['pagina_superficie_K.png', '?vista=superficie&quantidade=K&mapa=divergente&faixa=simetrica&zeros=1&x=25&y=20&zoom=1.25&centro=2', ''],
  ['pagina_superficie_H.png', '?vista=superficie&quantidade=H&mapa=viridis&contornos=6&x=-15&y=30&zoom=1.25&centro=2', ''],
  ['pagina_direcoes.png', '?vista=superficie&quantidade=k1&mapa=viridis&faixa=p2-98&direcoes=1&resolucao=72,60&x=30&y=10&zoom=1.25&centro=2', ''],
  // the torus preset, its canvas alone: K > 0 outside, < 0 inside, 0 on the top and bottom circles
  ['pagina_toro.png', '?perfil=toro:3,1&vista=superficie&mapa=divergente&faixa=simetrica&zeros=1&x=35&y=10&zoom=1.1', '', '#canvas'],
];

(async () => {
  const pasta = process.argv[2] || '.';
  const ambiente = await a.abre();
  try {
    for (const [nome, consulta, teclas, elemento] of PAGINAS) {
      const p = await a.Pagina.de(ambiente, consulta);
      await p.teclas(teclas);
      if (elemento) await (await p.page.$(elemento)).screenshot({ path: path.join(pasta, nome) });
      else await p.page.screenshot({ path: path.join(pasta, nome), clip: { x: 0, y: 0, width: 1300, height: 1000 } });
      await p.fecha();
    }
  } finally {
    await ambiente.fecha();
  }
})();
