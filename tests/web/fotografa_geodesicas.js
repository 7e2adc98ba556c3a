// Saves the README's pictures of a fan of geodesics on the viewer's profile, from the real
// page: node fotografa_geodesicas.js FOLDER, with REVOLUCAO_SITE set to the built page. The
// wireframe of mode n, and the shaded surface (coloured by K), where the paths behind it
// are hidden.
'use strict';
const path = require('node:path');
const a = require('./ajuda.js');

(async () => {
  const pasta = process.argv[2] || '.';
  const ambiente = await a.abre();
  try {
    const fan = '?geodesica=0.3,0,0,7&leque=24&x=25&y=-30&zoom=1.6&centro=2';
    for (const [nome, vista] of [['geodesicas.png', ''], ['geodesicas_superficie.png', '&vista=superficie']]) {
      const p = await a.Pagina.de(ambiente, fan + vista);
      const canvas = await p.page.$('#canvas');
      await canvas.screenshot({ path: path.join(pasta, nome) });
      await p.fecha();
    }
  } finally {
    await ambiente.fecha();
  }
})();
