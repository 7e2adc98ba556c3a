// The web page's costs, in headless Chromium with software WebGL, each against its floor
// in the same page: node bench_pagina.js SITE BENCH_SITE. SITE is the page as served (what
// its load transfers is measured, through web/servidor.js), BENCH_SITE the same page built
// with the two frame functions of web/bench_ponte.cpp. Exit status 1 when a target is missed.
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const [site, siteBench] = process.argv.slice(2);
process.env.REVOLUCAO_SITE = siteBench;
const a = require('../../tests/web/ajuda.js');

const mediana = (v) => { const s = [...v].sort((x, y) => x - y); const n = s.length; return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };

(async () => {
  const ambiente = await a.abre();
  const linhas = [];
  let todos = true;
  const linha = (nome, valor, ref, razao, alvo) => {
    const ok = alvo === undefined ? '' : (razao ?? valor) <= alvo ? 'ok' : 'MISSED';
    if (ok === 'MISSED') todos = false;
    linhas.push([nome, valor, ref ?? '', razao === undefined ? '' : razao.toFixed(3), alvo === undefined ? '' : '<= ' + alvo, ok]);
  };
  try {
    const cargas = [];
    for (let i = 0; i < 10; ++i) {
      const p = await a.Pagina.de(ambiente);
      cargas.push(await p.page.evaluate(() => performance.now()));  // from the navigation's start
      await p.fecha();
    }
    linha('page load to first frame (median of 10)', mediana(cargas).toFixed(1) + ' ms');

    const p = await a.Pagina.de(ambiente);
    for (const modo of ['n', 'g', 'm']) {
      const codigo = modo.charCodeAt(0);
      // Blocks of 50 frames, alternating, each block timed up to a pixel read, which waits
      // for WebGL to have drawn it all; ms per frame.
      const { quadro, piso } = await p.page.evaluate((c) => {
        const gl = Module.ctx, pixel = new Uint8Array(4), q = [], f = [];
        const bloco = (desenha) => {
          const t0 = performance.now();
          for (let i = 0; i < 50; ++i) desenha(c);
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
          return (performance.now() - t0) / 50;
        };
        for (let i = 0; i < 22; ++i) {
          const x = bloco(Module._revolucao_bench_quadro), y = bloco(Module._revolucao_bench_piso);
          if (i >= 2) { q.push(x); f.push(y); }
        }
        return { quadro: q, piso: f };
      }, codigo);
      linha(`frame, mode '${modo}' vs one WebGL buffer (20 x 50 frames)`, mediana(quadro).toFixed(3) + ' ms',
        mediana(piso).toFixed(3) + ' ms', mediana(quadro) / mediana(piso), 1.25);
    }
    // The shaded view at 720 x 600 (864 000 triangles): a frame against the same triangles as
    // one static buffer; blocks of 2 frames, alternating, each ended by a pixel read.
    const sombreada = await p.page.evaluate(() => {
      const gl = Module.ctx, pixel = new Uint8Array(4), q = [], f = [];
      Module._revolucao_bench_sombreada(720, 600);
      const bloco = (desenha) => {
        const t0 = performance.now();
        for (let i = 0; i < 2; ++i) desenha();
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        return (performance.now() - t0) / 2;
      };
      for (let i = 0; i < 12; ++i) {
        const x = bloco(Module._revolucao_bench_sombreada_quadro), y = bloco(Module._revolucao_bench_sombreada_piso);
        if (i >= 2) { q.push(x); f.push(y); }
      }
      return { quadro: q, piso: f };
    });
    linha('shaded frame at 720,600 vs one static buffer (10 x 2)', mediana(sombreada.quadro).toFixed(1) + ' ms',
      mediana(sombreada.piso).toFixed(1) + ' ms', mediana(sombreada.quadro) / mediana(sombreada.piso), 1.25);

    // A profile change at 288 x 240: the program checks and builds the profile, then the mesh's
    // exact values, colours and buffer (the legend's call, which rebuilds first), up to a pixel
    // read that waits for the upload; median of 10, two profiles in turn. Drawing the new mesh
    // is a frame like any other, timed on its own.
    // The same for chains: the torus toro:3,1 (four rational quadratics, closed) in turn with a
    // thinner one, each applied by its text as ?perfil= and the editor apply it.
    const reconstroi = (perfis) => p.page.evaluate((perfis) => {
      const gl = Module.ctx, pixel = new Uint8Array(4), r = [], q = [];
      Module._revolucao_bench_sombreada(288, 240);
      for (let i = 0; i < 12; ++i) {
        const t0 = performance.now();
        const perfil = perfis[i % 2];
        const recusa = Array.isArray(perfil) ? Module.ccall('revolucao_aplica_perfil', 'string', Array(8).fill('number'), perfil)
          : Module.ccall('revolucao_aplica_texto', 'string', ['string'], [perfil]);
        if (recusa) throw new Error(recusa);
        Module.ccall('revolucao_legenda', 'string', [], []);
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        const t1 = performance.now();
        Module._revolucao_bench_sombreada_quadro();
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        if (i >= 2) { r.push(t1 - t0); q.push(performance.now() - t1); }
      }
      return { reconstrucoes: r, quadros: q };
    }, perfis);
    const { reconstrucoes, quadros } = await reconstroi([[0, 0, 1, 0, 2, 1, 3, 3], [0, 0, 6, 0, -1, 4, 3, 4]]);
    const toro = await reconstroi(['toro:3,1', 'toro:3,0.8']);
    const catenoide = await reconstroi(['catenoide:1,1', 'catenoide:1,0.9']);  // a formula: its checks over [A, B] included
    // A profile change rebuilds within one frame at 60 Hz.
    const umQuadro = (valor) => {
      linhas[linhas.length - 1][4] = '<= 16 ms';
      linhas[linhas.length - 1][5] = valor <= 16 ? 'ok' : 'MISSED';
      if (valor > 16) todos = false;
    };
    linha('shaded frame at 288,240 (median of 10)', mediana(quadros).toFixed(1) + ' ms');
    linha('rebuild at 288,240 after a profile change (median of 10)', mediana(reconstrucoes).toFixed(1) + ' ms', undefined, undefined, undefined);
    umQuadro(mediana(reconstrucoes));
    linha('rebuild of toro:3,1 at 288,240, vs the cubic\'s', mediana(toro.reconstrucoes).toFixed(1) + ' ms',
      mediana(reconstrucoes).toFixed(1) + ' ms', mediana(toro.reconstrucoes) / mediana(reconstrucoes), undefined);
    umQuadro(mediana(toro.reconstrucoes));
    linha('rebuild of catenoide:1,1 at 288,240, vs the cubic\'s', mediana(catenoide.reconstrucoes).toFixed(1) + ' ms',
      mediana(reconstrucoes).toFixed(1) + ' ms', mediana(catenoide.reconstrucoes) / mediana(reconstrucoes), undefined);
    umQuadro(mediana(catenoide.reconstrucoes));
    await p.fecha();

    // The lecture's panels at 288 x 240 (the plot of all four curvatures, the circles, the
    // indicatrix, the Gauss map, a band, a picked point, its normal section tilted by Meusnier's
    // angle, its meridian and parallel): what they add to a step of a drag
    // (a new view, the page's update, the frame) and to a profile change (the build, the
    // update, the frame), in alternating blocks of 5 with and without them; ms per step.
    const l = await a.Pagina.de(ambiente, '?vista=superficie&resolucao=288,240&grafico=K,H,k1,k2&circulos=1&indicatriz=1&gauss=1&sonda=0.5,0.3&banda=0.2,0.4' +
      '&secao=30&meusnier=20&linhas=1');
    const licao = await l.page.evaluate(() => {
      const gl = Module.ctx, pixel = new Uint8Array(4), proprios = [...aoAtualizar];
      const perfis = [[0, 0, 1, 0, 2, 1, 3, 3], [0, 0, 6, 0, -1, 4, 3, 4]];
      let passo = 0;
      const arrasto = () => {
        const s = estado();
        Module.ccall('revolucao_define_vista', null, ['number', 'number', 'number', 'number'], [s.xRot + 0.5, s.yRot + 0.5, s.zoom, s.centro]);
        atualiza();
        Module.ccall('revolucao_desenha', null, [], []);
      };
      const perfil = () => {
        Module.ccall('revolucao_aplica_perfil', 'string', Array(8).fill('number'), perfis[passo++ % 2]);
        atualiza();
        Module.ccall('revolucao_desenha', null, [], []);
      };
      const bloco = (faz, com) => {
        aoAtualizar.length = 0;
        if (com) aoAtualizar.push(...proprios);
        Module.ccall('revolucao_no_ponto', 'string', Array(4).fill('number'), com ? [estadoPagina.le('escolhido').t, estadoPagina.le('escolhido').theta, 1, 1] : [-1, 0, 0, 0]);
        Module.ccall('revolucao_define_banda', null, ['number', 'number'], com ? [0.2, 0.4] : [-1, -1]);
        const e = estadoPagina.le('escolhido');
        Module.ccall('revolucao_secao', 'string', Array(6).fill('number'), com ? [e.t, e.theta, 30, 20, 1, 1] : [-1, 0, 0, 0, 0, 0]);
        const t0 = performance.now();
        for (let i = 0; i < 5; ++i) faz();
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        return (performance.now() - t0) / 5;
      };
      // a step of the φ slider (or of the point along its meridian): the section traced again
      // and drawn, against the frame alone
      let phi = 30;
      const giraPlano = (com) => () => {
        const e = estadoPagina.le('escolhido');
        if (com) Module.ccall('revolucao_secao', 'string', Array(6).fill('number'), [e.t, e.theta, (phi += 7) % 180, 20, 1, 1]);
        Module.ccall('revolucao_desenha', null, [], []);
      };
      const r = { arrastoCom: [], arrastoSem: [], perfilCom: [], perfilSem: [], phiCom: [], phiSem: [] };
      for (let i = 0; i < 12; ++i) {
        const x = [bloco(arrasto, true), bloco(arrasto, false), bloco(perfil, true), bloco(perfil, false), bloco(giraPlano(true), true), bloco(giraPlano(false), true)];
        if (i >= 2) { r.arrastoCom.push(x[0]); r.arrastoSem.push(x[1]); r.perfilCom.push(x[2]); r.perfilSem.push(x[3]); r.phiCom.push(x[4]); r.phiSem.push(x[5]); }
      }
      aoAtualizar.length = 0;
      aoAtualizar.push(...proprios);
      return r;
    });
    for (const [nome, com, sem] of [['a drag step', licao.arrastoCom, licao.arrastoSem], ['a profile change', licao.perfilCom, licao.perfilSem],
      ['a step of the section\'s φ', licao.phiCom, licao.phiSem]]) {
      const mais = mediana(com) - mediana(sem);
      linha(`lecture: added to ${nome} at 288,240`, mais.toFixed(1) + ' ms', mediana(sem).toFixed(1) + ' ms', undefined, undefined);
      linhas[linhas.length - 1][4] = '<= 16 ms';
      linhas[linhas.length - 1][5] = mais <= 16 ? 'ok' : 'MISSED';
      if (mais > 16) todos = false;
    }
    await l.fecha();
    // What loading the page transfers, as the server sends it to a browser that accepts
    // brotli and gzip: every response's bytes on the wire (headers included), against the
    // same files sent as they are.
    const transferencia = await (async () => {
      const servidor = await a.abreServidor(site);
      const t = await a.novaPagina(ambiente);
      try {
        const cdp = await t.target().createCDPSession();
        await cdp.send('Network.enable');
        await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
        const urls = new Map(), bytes = new Map();
        cdp.on('Network.responseReceived', (e) => urls.set(e.requestId, e.response.url));
        cdp.on('Network.loadingFinished', (e) => bytes.set(e.requestId, e.encodedDataLength));
        await t.goto(servidor.endereco);
        await t.waitForSelector('body[data-pronto="1"]');
        await t.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
        let servido = 0, inteiro = 0;
        for (const [id, n] of bytes) {
          servido += n;
          const nome = new URL(urls.get(id)).pathname.slice(1) || 'index.html';
          inteiro += fs.statSync(path.join(site, nome)).size;
        }
        const nomes = [...urls.values()].map((u) => path.extname(new URL(u).pathname) || '.html');
        for (const tipo of ['.html', '.css', '.js', '.wasm'])
          if (!nomes.includes(tipo)) throw new Error(`the page loaded no ${tipo} file: ${[...urls.values()].join(' ')}`);
        return { servido, inteiro, arquivos: bytes.size };
      } finally {
        await t.close();
        await servidor.fecha();
      }
    })();
    linha(`page load: all it transfers, as served (${transferencia.arquivos} files)`, (transferencia.servido / 1000).toFixed(1) + ' KB',
      (transferencia.inteiro / 1000).toFixed(1) + ' KB', undefined, undefined);
    linhas[linhas.length - 1][4] = '<= 300 KB';
    linhas[linhas.length - 1][5] = transferencia.servido <= 300 * 1000 ? 'ok' : 'MISSED';
    if (transferencia.servido > 300 * 1000) todos = false;
  } finally {
    await ambiente.fecha();
  }
  console.log('\nweb page benchmarks: headless Chromium, SwiftShader WebGL\n');
  console.log(['figure'.padEnd(56), 'page'.padStart(12), 'reference'.padStart(12), 'ratio'.padStart(8), 'target'.padStart(11), '  verdict'].join(''));
  for (const [n, v, r, q, t, ok] of linhas)
    console.log([n.padEnd(56), String(v).padStart(12), String(r).padStart(12), q.padStart(8), t.padStart(11), '  ' + ok].join(''));
  if (!todos) console.log('\nsome targets were missed');
  process.exit(todos ? 0 : 1);
})().catch((e) => { console.error('bench_pagina: ' + e.message); process.exit(1); });
