// Saves the README's picture of a fan of geodesics on the viewer's profile, from the real
// page: node fotografa_geodesicas.js FOLDER, with REVOLUCAO_SITE set to the built page.
'use strict';
const path = require('node:path');
const a = require('./ajuda.js');

(async () => {
  const pasta = process.argv[2] || '.';
  const ambiente = await a.abre();
  try {
    const p = await a.Pagina.de(ambiente, '?geodesica=0.3,0,0,7&leque=24&x=25&y=-30&zoom=1.6&centro=2');
    const canvas = await p.page.$('#canvas');
    await canvas.screenshot({ path: path.join(pasta, 'geodesicas.png') });
    await p.fecha();
  } finally {
    await ambiente.fecha();
  }
})();
