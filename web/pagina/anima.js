// The lecture's animation: anima=giro turns the solid about its axis, anima=meridiano moves the
// picked point along its meridian (there and back on an open profile, round on a closed one),
// anima=banda sweeps the band of parallels (the band's width kept, 0.15 without one) from the
// bottom of the profile to the top. velocidade=F (0.1..10) scales the pace: 30° of turn, or 0.1
// of t, per second at 1; pausa=1 holds it. Steps follow the clock, not the frame rate.
'use strict';

(() => {
  const TIPOS = ['', 'giro', 'meridiano', 'banda'];
  const PADROES_A = { anima: '', velocidade: '1', pausa: '0' };
  const a = { ...PADROES_A };
  const NUM = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
  let ultimo = null;  // the previous frame's time, ms; null when stopped
  let sentido = 1;    // the point's way along an open meridian
  const id = (x) => document.getElementById(x);

  function confere(nome, texto) {
    if (nome === 'anima') return TIPOS.includes(texto) ? { valor: texto } : { erro: 'anima must be giro, meridiano or banda' };
    if (nome === 'velocidade') {
      const x = Number(texto);
      return NUM.test(texto.trim()) && x >= 0.1 && x <= 10 ? { valor: String(x) } : { erro: 'velocidade must be a number from 0.1 to 10' };
    }
    return texto === '0' || texto === '1' ? { valor: texto } : { erro: `${nome} must be 0 or 1` };
  }

  function define(nome, texto) {
    const r = confere(nome, texto);
    if (r.erro) return;
    a[nome] = r.valor;
    mostra();
    endereco.define({ ...a }, PADROES_A);
    if (a.anima && a.pausa !== '1' && ultimo === null) { ultimo = performance.now(); requestAnimationFrame(passo); }
  }

  function mostra() {
    id('anima').value = a.anima;
    id('anima-velocidade').value = a.velocidade;
    const tocando = a.anima && a.pausa !== '1';
    id('anima-toca').textContent = tocando ? '❚❚ pause' : '▶ play';
    id('anima-toca').disabled = !a.anima;
    id('anima-linha').dataset.tocando = String(Boolean(tocando));
  }

  function passo(agora) {
    if (!a.anima || a.pausa === '1') { ultimo = null; return; }
    const dt = Math.min(0.1, Math.max(0, (agora - ultimo) / 1000)) * Number(a.velocidade);
    ultimo = agora;
    const s = estado();
    if (a.anima === 'giro') {
      Module.ccall('revolucao_define_vista', null, ['number', 'number', 'number', 'number'], [s.xRot, (s.yRot + 30 * dt) % 360, s.zoom, s.centro]);
    } else if (a.anima === 'meridiano') {
      const e = estadoPagina.le('escolhido');
      const theta = e ? e.theta : 0;
      let t = (e ? e.t : 0.5) + 0.1 * dt * sentido;
      if (s.fechado) t -= Math.floor(t);
      else if (t > 1) { t = 2 - t; sentido = -1; } else if (t < 0) { t = -t; sentido = 1; }
      estadoPagina.define({ escolhido: JSON.parse(chama('revolucao_marca_em', ['number', 'number'], [Math.min(1, Math.max(0, t)), theta])) });
    } else if (a.anima === 'banda') {
      const b = window.revolucaoLicao.licao.banda;
      const [a0, b0] = b ? b.split(',').map(Number) : [0, 0.15];
      const w = b0 - a0;
      let inicio = a0 + 0.1 * dt;
      if (inicio + w > 1) inicio = 0;
      window.revolucaoLicao.define('banda', `${inicio},${inicio + w}`);
    }
    agendaAtualizacao();
    requestAnimationFrame(passo);
  }

  function inicia(parametros = endereco.parametros()) {
    const linha = document.createElement('div');
    linha.className = 'linha-ajustes';
    linha.id = 'anima-linha';
    linha.innerHTML = '<label>animate <select id="anima"><option value="">nothing</option><option value="giro">turn the solid (`giro`)</option>' +
      '<option value="meridiano">the point along its meridian (`meridiano`)</option><option value="banda">sweep the band (`banda`)</option></select></label> ' +
      '<button type="button" id="anima-toca">▶ play</button> ' +
      '<label>speed <input id="anima-velocidade" type="number" min="0.1" max="10" step="0.1" size="4" value="1"></label>';
    id('licao').insertBefore(linha, id('licao').querySelector('p.nota'));
    const avisos = [];
    for (const nome of Object.keys(PADROES_A)) {
      const texto = parametros.get(nome);
      if (texto === null) continue;
      const r = confere(nome, texto);
      if (r.erro) avisos.push(`${r.erro}, not "${texto}"`);
      else a[nome] = r.valor;
    }
    if (avisos.length) {
      const av = id('avisos');
      av.textContent = (av.hidden || !av.textContent ? 'In the link: ' : av.textContent + ' ') + avisos.join('; ') + '.';
      av.hidden = false;
    }
    id('anima').addEventListener('change', (e) => define('anima', e.target.value));
    id('anima-velocidade').addEventListener('change', (e) => define('velocidade', e.target.value));
    id('anima-toca').addEventListener('click', () => define('pausa', a.pausa === '1' ? '0' : '1'));
    define('anima', a.anima);
    window.revolucaoAnima = {
      a,
      proximo: () => define('anima', TIPOS[(TIPOS.indexOf(a.anima) + 1) % TIPOS.length]),
      alterna: () => define('pausa', a.pausa === '1' ? '0' : '1'),
    };
  }

  aoIniciar.push(inicia);
})();
