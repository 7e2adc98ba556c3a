// Saves pictures of the real page for the README: node fotografa.js FOLDER, with
// REVOLUCAO_SITE set to the built page. One per mode, and the probe after a few keys.
'use strict';
const path = require('node:path');
const a = require('./ajuda.js');

(async () => {
  const pasta = process.argv[2] || '.';
  const ambiente = await a.abre();
  try {
    for (const [nome, teclas] of [['pagina_n.png', 'qqqqwwwwwwwwwwww'], ['pagina_g.png', 'g'], ['pagina_m.png', 'xxxxxxxxxxxxxxxm']]) {
      const p = await a.Pagina.de(ambiente);
      await p.teclas(teclas);
      await p.page.screenshot({ path: path.join(pasta, nome), clip: { x: 0, y: 0, width: 1300, height: 1040 } });
      await p.fecha();
    }
  } finally {
    await ambiente.fecha();
  }
})();
