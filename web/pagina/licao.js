// The page as a lecture's instrument: the curvatures along the profile (#grafico), the
// osculating circles and Dupin's indicatrix at the picked point (named in #sonda), the Gauss
// map (#gauss), Gauss-Bonnet (#integral), and the layout for a projector or a phone (#aula).
// Every number comes from the program (ponte_licao.cpp); this file draws and passes settings.
// In the address: grafico=K,H  banda=a,b  circulos=1  indicatriz=1  gauss=1  aula=1  escala=F (text larger)
// secao=φ (the normal section at the picked point, φ degrees from d1)  meusnier=α (its plane
// tilted α degrees from the normal)  linhas=1 (the meridian and the parallel there)
// grafico_eixo=s (the plot against arc length)  tema=claro (a white background).
'use strict';

(() => {
  const QUANTIDADES = ['K', 'H', 'k1', 'k2'];
  const UNIDADES = { K: '1/units²', H: '1/units', k1: '1/units', k2: '1/units' };
  const CORES_Q = { K: '#c0392b', H: '#2c6fbb', k1: '#d35400', k2: '#0097a7' };
  const PADROES_L = { grafico: 'K', banda: '', circulos: '0', indicatriz: '0', gauss: '0', aula: '0', escala: '1', secao: '', meusnier: '0', linhas: '0',
    grafico_eixo: 't', tema: 'escuro' };
  const licao = { ...PADROES_L };
  const NUM = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
  const ns = 'http://www.w3.org/2000/svg';
  const PI = Math.PI;
  let curvas = null;       // the program's samples along t for the profile `chavePerfil`
  let chavePerfil = '';
  let chavePonto = '';     // the pick, profile and settings the circles were last drawn for
  let chaveSecao = '';     // and the section and lines of curvature
  let noPonto = null;      // what the program said about the picked point
  let naSecao = null;      // and about its section and lines of curvature
  let ultimoEstado = null;
  let leitura = null;      // the values under the pointer on the plot
  let arrastoBanda = null; // [t0, t1] while a band is dragged on the plot

  const id = (x) => document.getElementById(x);
  function elem(tag, atributos, ...filhos) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(atributos || {})) e.setAttribute(k, v);
    for (const f of filhos) e.append(f);
    return e;
  }
  function svgEl(tag, atributos, texto) {
    const e = document.createElementNS(ns, tag);
    for (const [k, v] of Object.entries(atributos || {})) e.setAttribute(k, String(v));
    if (texto !== undefined) e.textContent = texto;
    return e;
  }
  const chamaL = (nome, tipos, args) => Module.ccall(nome, 'string', tipos || [], args || []);
  const g6 = (x) => (x === null ? '∞' : Number(x.toPrecision(6)).toString());
  const g9 = (x) => (x === null ? '∞' : Number(x.toPrecision(9)).toString());
  const emPi = (x) => Number((x / PI).toPrecision(9)).toString() + 'π';
  // A total within 1e-12 of its scale is a zero rounding left behind (2.4e-16): shown as 0.
  const limpoL = (x, escala) => (x !== null && Math.abs(x) <= 1e-12 * escala ? 0 : x);

  // ---- Settings: checked, kept in the address, restored ----

  function confereL(nome, texto) {
    if (nome === 'grafico') {
      const partes = texto === '' ? [] : texto.split(',');
      if (!partes.every((q) => QUANTIDADES.includes(q)) || new Set(partes).size !== partes.length)
        return { erro: 'grafico must be a list of K, H, k1, k2 separated by commas' };
      return { valor: QUANTIDADES.filter((q) => partes.includes(q)).join(',') };
    }
    if (nome === 'banda') {
      if (texto === '') return { valor: '' };
      const m = /^([^,]+),([^,]+)$/.exec(texto);
      const v = m ? [m[1], m[2]].map((x) => (NUM.test(x.trim()) ? Number(x) : NaN)) : [NaN, NaN];
      if (!(v[0] >= 0 && v[1] <= 1 && v[0] < v[1])) return { erro: 'banda must be a,b with 0 <= a < b <= 1' };
      return { valor: v.map((x) => Number(x.toPrecision(12))).join(',') };
    }
    if (nome === 'secao' || nome === 'meusnier') {
      if (nome === 'secao' && texto === '') return { valor: '' };
      const x = Number(texto), limite = nome === 'secao' ? 360 : 85;
      if (!(NUM.test(texto.trim()) && Math.abs(x) <= limite))
        return { erro: nome === 'secao' ? 'secao must be an angle in degrees from d1, -360 to 360' : 'meusnier must be an angle in degrees from the normal, -85 to 85' };
      return { valor: String(Number(x.toPrecision(12))) };
    }
    if (nome === 'grafico_eixo') return texto === 't' || texto === 's' ? { valor: texto } : { erro: 'grafico_eixo must be t or s (arc length)' };
    if (nome === 'tema') return texto === 'claro' || texto === 'escuro' ? { valor: texto } : { erro: 'tema must be claro or escuro' };
    if (nome === 'escala') {
      const x = Number(texto);
      if (!(NUM.test(texto.trim()) && x >= 0.5 && x <= 3)) return { erro: 'escala must be a number from 0.5 to 3 (the text\'s size, 1 as it is)' };
      return { valor: String(x) };
    }
    return texto === '0' || texto === '1' ? { valor: texto } : { erro: `${nome} must be 0 or 1` };
  }

  function guardaL() {
    endereco.define(Object.fromEntries(Object.keys(PADROES_L).map((nome) => [nome, licao[nome]])), PADROES_L);
  }

  function aviso(texto) {
    const a = id('avisos');
    a.textContent = (a.hidden || !a.textContent ? '' : a.textContent + ' ') + texto;
    a.hidden = false;
  }

  function define(nome, texto) {
    const r = confereL(nome, texto);
    if (r.erro) return aviso(r.erro + '; kept ' + (licao[nome] || 'none') + '.');
    licao[nome] = r.valor;
    aplicaTudo();
  }

  const banda = () => (licao.banda ? licao.banda.split(',').map(Number) : null);

  // ---- The panels ----

  function paineis() {
    const controles = elem('div', { class: 'painel', id: 'licao' },
      elem('h2', {}, 'Lecture'),
      elem('div', { class: 'linha-ajustes' },
        elem('label', {}, elem('input', { type: 'checkbox', id: 'circulos' }), ' osculating circles'),
        elem('label', {}, elem('input', { type: 'checkbox', id: 'indicatriz' }), ' Dupin\'s indicatrix'),
        elem('label', {}, elem('input', { type: 'checkbox', id: 'gauss-mostra' }), ' Gauss map'),
        elem('label', {}, elem('input', { type: 'checkbox', id: 'aula-mostra' }), ' projector / phone layout')),
      elem('div', { class: 'linha-ajustes' },
        elem('label', {}, elem('input', { type: 'checkbox', id: 'secao-mostra' }), ' normal section'),
        elem('label', {}, 'φ ', elem('input', { type: 'range', id: 'secao-phi', min: 0, max: 180, step: 1, value: 0, 'aria-label': 'the section\'s direction, degrees from d1' }),
          elem('output', { id: 'secao-phi-valor' }, '0°')),
        elem('label', {}, 'Meusnier α ', elem('input', { type: 'range', id: 'meusnier-alfa', min: -85, max: 85, step: 1, value: 0, 'aria-label': 'the plane\'s tilt, degrees from the normal' }),
          elem('output', { id: 'meusnier-alfa-valor' }, '0°')),
        elem('label', {}, elem('input', { type: 'checkbox', id: 'linhas' }), ' meridian and parallel')),
      elem('p', {}, elem('button', { type: 'button', id: 'baixa-png-licao' }, 'PNG for slides (twice the pixels, with the key)'), ' ',
        elem('label', {}, elem('input', { type: 'checkbox', id: 'png-paineis' }), ' with the plot and the Gauss map beside')),
      elem('p', { class: 'nota' }, 'At the picked point (click the surface): the circles of the two principal normal sections ' +
        '(orange along d1, blue along d2) and the indicatrix k1 x² + k2 y² = ±1 in the tangent plane (violet), drawn over the surface. ' +
        'The normal section (gold): the plane through the normal and the direction φ from d1 (pale blue outline), its curve on the surface and its ' +
        'osculating circle; Meusnier\'s α tilts that plane from the normal. The meridian and the parallel, the lines of curvature, in the colours of their directions.'));
    const grafico = elem('div', { class: 'painel', id: 'grafico' },
      elem('h2', {}, 'Curvatures along the profile'),
      elem('div', { class: 'linha-ajustes', id: 'grafico-quantidades' },
        ...QUANTIDADES.map((q) => elem('label', {}, elem('input', { type: 'checkbox', 'data-q': q }), ' ' + q)),
        elem('label', {}, 'across ', elem('select', { id: 'grafico-eixo' }, elem('option', { value: 't' }, 't'), elem('option', { value: 's' }, 'arc length s')))),
      svgEl('svg', { id: 'grafico-svg', width: 460, height: 10, viewBox: '0 0 460 10', role: 'img', 'aria-label': 'the curvatures against t' }),
      elem('p', { class: 'nota', id: 'grafico-leitura' }, 'Point at the plot to read the values; drag across it to choose a band of t.'),
      elem('p', {}, elem('button', { type: 'button', id: 'baixa-svg' }, 'SVG of the plot'), ' ',
        elem('button', { type: 'button', id: 'limpa-banda' }, 'no band')));
    const integral = elem('div', { class: 'painel', id: 'integral' }, elem('h2', {}, 'Gauss–Bonnet'));
    const gauss = elem('div', { class: 'painel', id: 'gauss', hidden: '' },
      elem('h2', {}, 'Gauss map: the unit normals on the unit sphere'),
      elem('canvas', { id: 'gauss-vista', width: 320, height: 320, 'aria-label': 'the image of the surface\'s normals on the unit sphere' }),
      elem('p', { class: 'nota', id: 'gauss-folhas' }),
      elem('p', { class: 'nota' }, 'Turned with the surface; each parallel of the surface goes to a parallel of the sphere, coloured as the surface; ' +
        'the far side faint. White: where K = 0, the folds of the map. Yellow ring: the image of the picked point.'));
    const lista = id('paineis');
    lista.append(controles, grafico, integral);
    lista.prepend(gauss);
    for (const [caixa, nome] of [['circulos', 'circulos'], ['indicatriz', 'indicatriz'], ['gauss-mostra', 'gauss'], ['aula-mostra', 'aula']])
      id(caixa).addEventListener('change', (e) => {
        define(nome, e.target.checked ? '1' : '0');
        if (nome === 'aula' && e.target.checked) preparaAula();
      });
    id('linhas').addEventListener('change', (e) => define('linhas', e.target.checked ? '1' : '0'));
    id('secao-mostra').addEventListener('change', (e) => define('secao', e.target.checked ? id('secao-phi').value : ''));
    // dragging a slider turns the plane as it moves: the address and the drawing follow each step
    id('secao-phi').addEventListener('input', (e) => define('secao', e.target.value));
    id('meusnier-alfa').addEventListener('input', (e) => define('meusnier', e.target.value));
    id('grafico-quantidades').addEventListener('change', () => {
      define('grafico', [...document.querySelectorAll('#grafico-quantidades input')].filter((c) => c.checked).map((c) => c.dataset.q).join(','));
    });
    id('limpa-banda').addEventListener('click', () => define('banda', ''));
    id('grafico-eixo').addEventListener('change', (e) => { e.stopPropagation(); define('grafico_eixo', e.target.value); });
    id('baixa-svg').addEventListener('click', () => {
      const texto = new XMLSerializer().serializeToString(id('grafico-svg'));
      baixa('revolucao_grafico.svg', new Blob(['<?xml version="1.0" encoding="UTF-8"?>\n' + texto], { type: 'image/svg+xml' }));
    });
    const svg = id('grafico-svg');
    svg.addEventListener('pointermove', (e) => {
      const t = tDoPonteiro(e);
      if (t === null) return;
      if (arrastoBanda) arrastoBanda[1] = t;
      leitura = JSON.parse(chamaL('revolucao_valores_em', ['number'], [t]));
      desenhaGrafico();
    });
    svg.addEventListener('pointerleave', () => { leitura = null; desenhaGrafico(); });
    svg.addEventListener('pointerdown', (e) => {
      const t = tDoPonteiro(e);
      if (t === null) return;
      svg.setPointerCapture(e.pointerId);
      arrastoBanda = [t, t];
    });
    svg.addEventListener('pointerup', () => {
      if (!arrastoBanda) return;
      const [a, b] = [Math.min(...arrastoBanda), Math.max(...arrastoBanda)];
      arrastoBanda = null;
      if (b - a > 2 / LARGURA_AREA) define('banda', a + ',' + b);
      else desenhaGrafico();
    });
  }

  // ---- The plot: one strip per quantity, t across ----

  // Its geometry in CSS pixels: the SVG is drawn at the width its panel gives it (one unit one
  // pixel, so a label's font size is its size on the screen); each strip a title line over
  // its box, where the zeros are named, clear of the curve.
  const TOPO = 4, DIR = 12;
  let LARGURA = 460, ESQ = 80, ALTURA_FAIXA = 150, EIXO = 48, FONTE = 14, LARGURA_AREA = LARGURA - ESQ - DIR;
  // Across the plot: t, or with grafico_eixo=s the arc length from t = 0 over the whole, s(t)
  // interpolated between the samples (each exact) and inverted the same way for the pointer.
  const porArco = () => licao.grafico_eixo === 's' && curvas;
  function fracao(t) {
    if (!porArco()) return t;
    const ts = curvas.t, ss = curvas.s, n = ts.length, total = ss[n - 1];
    let lo = 0, hi = n - 1;
    while (hi - lo > 1) { const m = (lo + hi) >> 1; if (ts[m] <= t) lo = m; else hi = m; }
    const u = ts[hi] > ts[lo] ? (t - ts[lo]) / (ts[hi] - ts[lo]) : 0;
    return (ss[lo] + Math.min(1, Math.max(0, u)) * (ss[hi] - ss[lo])) / total;
  }
  function tDaFracao(f) {
    if (!porArco()) return f;
    const ts = curvas.t, ss = curvas.s, n = ts.length, alvo = f * ss[n - 1];
    let lo = 0, hi = n - 1;
    while (hi - lo > 1) { const m = (lo + hi) >> 1; if (ss[m] <= alvo) lo = m; else hi = m; }
    const u = ss[hi] > ss[lo] ? (alvo - ss[lo]) / (ss[hi] - ss[lo]) : 0;
    return ts[lo] + Math.min(1, Math.max(0, u)) * (ts[hi] - ts[lo]);
  }
  const xDe = (t) => ESQ + fracao(t) * LARGURA_AREA;
  function medidas() {
    const caixa = id('grafico'), estilo = getComputedStyle(caixa);
    const livre = caixa.clientWidth - parseFloat(estilo.paddingLeft) - parseFloat(estilo.paddingRight);
    FONTE = Math.max(14, Math.round(0.9 * parseFloat(getComputedStyle(document.body).fontSize)));
    LARGURA = Math.max(280, Math.floor(livre > 0 ? livre : 460));
    ESQ = Math.round(5.6 * FONTE);
    LARGURA_AREA = LARGURA - ESQ - DIR;
    ALTURA_FAIXA = Math.round(Math.min(260, Math.max(8 * FONTE, 0.32 * LARGURA)));
    EIXO = Math.round(3.4 * FONTE);
  }

  function tDoPonteiro(e) {
    const svg = id('grafico-svg');
    const d = new DOMPoint(e.clientX, e.clientY).matrixTransform(svg.getScreenCTM().inverse());
    return tDaFracao(Math.min(1, Math.max(0, (d.x - ESQ) / LARGURA_AREA)));
  }

  // Ticks at 1, 2 or 5 times a power of ten.
  function marcas(a, b) {
    const passo0 = (b - a) / 4, p10 = 10 ** Math.floor(Math.log10(passo0));
    const passo = [1, 2, 5, 10].map((m) => m * p10).find((m) => m >= passo0);
    const r = [];
    for (let v = Math.ceil(a / passo) * passo; v <= b + 1e-9 * passo; v += passo) r.push(Math.abs(v) < 1e-12 * passo ? 0 : v);
    return r;
  }

  // What the title line says of a quantity's zeros: at most 6 significant digits (the probe
  // and the pointer's reading give them in full), the list cut short where it would not fit.
  function zerosEmPalavras(q, z) {
    if (z.constante) return `${q} = 0 on the whole profile`;
    if (!z.t.length) return `${q} is never 0`;
    const cabe = Math.max(1, Math.floor((LARGURA - 9 * FONTE) / (5 * FONTE)));
    const ts = z.t.slice(0, cabe).map(g6).join(', ');
    return `${q} = 0 at t = ${ts}${z.t.length > cabe ? ` and ${z.t.length - cabe} more` : ''}`;
  }

  function desenhaGrafico() {
    medidas();
    const svg = id('grafico-svg');
    const qs = licao.grafico ? licao.grafico.split(',') : [];
    for (const c of document.querySelectorAll('#grafico-quantidades input')) c.checked = qs.includes(c.dataset.q);
    const altura = TOPO + qs.length * ALTURA_FAIXA + EIXO;
    svg.setAttribute('width', LARGURA);
    svg.setAttribute('height', altura);
    svg.setAttribute('viewBox', `0 0 ${LARGURA} ${altura}`);
    Object.assign(svg.dataset, { esq: ESQ, larguraArea: LARGURA_AREA, largura: LARGURA });  // its geometry, in its own units
    svg.replaceChildren(svgEl('rect', { x: 0, y: 0, width: LARGURA, height: altura, fill: '#ffffff' }));
    if (!curvas || qs.length === 0) return;
    const b = banda(), e = estadoPagina.le('escolhido'), cursor = e ? e.t : null;
    const fundo = TOPO + qs.length * ALTURA_FAIXA;
    const faixa = arrastoBanda ? [Math.min(...arrastoBanda), Math.max(...arrastoBanda)] : b;
    const F = FONTE, fonte = { 'font-size': F };
    if (faixa)
      svg.append(svgEl('rect', { id: 'grafico-banda', x: xDe(faixa[0]), y: TOPO, width: xDe(faixa[1]) - xDe(faixa[0]), height: fundo - TOPO,
        fill: '#3fd68a', 'fill-opacity': 0.25, 'data-a': faixa[0], 'data-b': faixa[1] }));
    qs.forEach((q, i) => {
      const titulo = TOPO + i * ALTURA_FAIXA + 1.1 * F;
      const y0 = titulo + 0.5 * F, y1 = TOPO + (i + 1) * ALTURA_FAIXA - 0.6 * F;
      const v = curvas[q];
      let menor = Math.min(0, ...v), maior = Math.max(0, ...v);
      if (maior - menor < 1e-12 * Math.max(1, Math.abs(maior))) { menor -= 1; maior += 1; }
      const folga = 0.05 * (maior - menor);
      menor -= folga; maior += folga;
      const yDe = (x) => y1 - (x - menor) / (maior - menor) * (y1 - y0);
      const g = svgEl('g', { 'data-quantidade': q, 'data-menor': menor, 'data-maior': maior, 'data-y0': y0, 'data-y1': y1 });
      g.append(svgEl('rect', { x: ESQ, y: y0, width: LARGURA_AREA, height: y1 - y0, fill: 'none', stroke: '#bbb' }));
      for (const m of marcas(menor, maior)) {
        g.append(svgEl('line', { x1: ESQ - 4, x2: ESQ, y1: yDe(m), y2: yDe(m), stroke: '#444' }));
        g.append(svgEl('text', { ...fonte, class: 'rotulo-grafico', x: ESQ - 6, y: yDe(m) + 0.35 * F, 'text-anchor': 'end', 'font-family': 'monospace' }, g6(m)));
      }
      g.append(svgEl('line', { x1: ESQ, x2: ESQ + LARGURA_AREA, y1: yDe(0), y2: yDe(0), stroke: '#888', 'stroke-dasharray': '3 3' }));
      g.append(svgEl('text', { ...fonte, class: 'rotulo-grafico', x: 0.9 * F, y: (y0 + y1) / 2, transform: `rotate(-90 ${0.9 * F} ${(y0 + y1) / 2})`, 'text-anchor': 'middle' },
        `${q} (${UNIDADES[q]})`));
      // one polyline per smooth piece: a joint's jump (its t twice) is drawn as a jump
      let pedaco = [];
      const pedacos = [];
      curvas.t.forEach((t, k) => {
        if (k > 0 && t === curvas.t[k - 1]) { pedacos.push(pedaco); pedaco = []; }
        const x = porArco() ? ESQ + curvas.s[k] / curvas.s[curvas.n - 1] * LARGURA_AREA : xDe(t);
        pedaco.push(x.toFixed(2) + ',' + yDe(v[k]).toFixed(2));
      });
      pedacos.push(pedaco);
      for (const p of pedacos) g.append(svgEl('polyline', { points: p.join(' '), fill: 'none', stroke: CORES_Q[q], 'stroke-width': 2 }));
      const z = curvas.zeros[q];
      for (const t of z.t)
        g.append(svgEl('circle', { class: 'zero', cx: xDe(t), cy: yDe(0), r: 4, fill: '#fff', stroke: '#000', 'data-t': t },
          undefined));
      g.append(svgEl('text', { ...fonte, class: 'rotulo-grafico anotacao', x: ESQ, y: titulo, fill: '#333' }, zerosEmPalavras(q, z)));
      svg.append(g);
    });
    for (const t of curvas.juntas)
      svg.append(svgEl('line', { class: 'junta', x1: xDe(t), x2: xDe(t), y1: TOPO + 1.6 * F, y2: fundo - 0.6 * F, stroke: '#777', 'stroke-dasharray': '6 3', 'data-t': t }));
    const eixo = fundo - 0.6 * F;
    // the ticks: t's quarters, or round arc lengths
    const total = porArco() ? curvas.s[curvas.n - 1] : 1;
    for (const m of porArco() ? marcas(0, total).filter((v) => v >= 0 && v <= total) : [0, 0.25, 0.5, 0.75, 1]) {
      const x = ESQ + m / total * LARGURA_AREA, ponta = m === 0 ? 'start' : m === total ? 'end' : 'middle';
      svg.append(svgEl('line', { x1: x, x2: x, y1: eixo, y2: eixo + 4, stroke: '#444' }));
      svg.append(svgEl('text', { ...fonte, class: 'rotulo-grafico marca-eixo', x, y: eixo + 4 + F, 'text-anchor': ponta, 'font-family': 'monospace', 'data-valor': m }, g6(m)));
    }
    svg.dataset.eixo = porArco() ? 's' : 't';
    svg.dataset.comprimento = String(total);
    svg.append(svgEl('text', { ...fonte, class: 'rotulo-grafico', x: ESQ + LARGURA_AREA / 2, y: eixo + 4 + 2.2 * F, 'text-anchor': 'middle' },
      porArco() ? `s: arc length from P0 (${g6(total)} in all)` : 't (0 at P0, 1 at the profile\'s end)'));
    if (cursor !== null)
      svg.append(svgEl('line', { id: 'grafico-cursor', x1: xDe(cursor), x2: xDe(cursor), y1: TOPO + 1.6 * F, y2: eixo, stroke: '#e6b800', 'stroke-width': 2, 'data-t': cursor }));
    if (leitura) {
      svg.append(svgEl('line', { x1: xDe(leitura.t), x2: xDe(leitura.t), y1: TOPO + 1.6 * F, y2: eixo, stroke: '#000', 'stroke-opacity': 0.4 }));
      id('grafico-leitura').textContent = `t = ${leitura.t.toFixed(6)}: ` + QUANTIDADES.map((q) => `${q} = ${g9(leitura[q])}`).join(', ');
    }
    svg.append(svgEl('text', { ...fonte, class: 'rotulo-grafico', x: LARGURA - DIR, y: eixo + 4 + 3.2 * F, 'text-anchor': 'end', fill: '#666' },
      'exact analysis at ' + curvas.t.length + ' values of t' + (b ? `; band t = ${g6(b[0])}..${g6(b[1])}` : '')));
  }

  // ---- At the picked point: the probe's lines, the circles and the indicatrix ----

  function mostraNoPonto() {
    const sonda = id('sonda');
    if (!sonda || !estadoPagina.le('escolhido') || !noPonto) return;
    const d = noPonto;
    const partes = d.umbilico ? [
      ['indicatrix', 'umbilic: every direction is principal'], ['a circle of radius 1/√|k|', g9(d.semieixo1)],
      ['every normal section\'s circle, radius 1/|k|', g9(d.raio1)],
    ] : [
      ['indicatrix', d.tipo], ['semi-axes 1/√|k1|, 1/√|k2|', g9(d.semieixo1) + ', ' + g9(d.semieixo2)],
      ['circle radii 1/|k1|, 1/|k2|', g9(d.raio1) + ', ' + g9(d.raio2)],
    ];
    partes.push(['Gauss image n', '(' + d.normal.map(g9).join(', ') + ')'],
      ['image / surface area', g9(d.razao) + ` (t ± ${d.h}; K = ${g9(d.K)})`]);
    const t = elem('table', { id: 'sonda-licao', 'data-tipo': d.umbilico ? 'umbilic' : d.tipo });
    for (const [nome, valor] of partes) t.append(elem('tr', { 'data-campo': nome }, elem('td', {}, nome), elem('td', {}, valor)));
    sonda.append(elem('h2', { class: 'segundo' }, 'Its indicatrix, circles and Gauss image'), t,
      elem('p', { class: 'nota', id: 'sonda-indicatriz' }, indicatrizEmPalavras(d)));
    mostraSecao(sonda);
  }

  // The section's and the lines of curvature's rows: each value in full, its number in data-valor.
  function mostraSecao(sonda) {
    const s = naSecao;
    if (!s || (licao.secao === '' && licao.linhas !== '1')) return;
    const linhas = [];
    const v = (x) => (x === null ? {} : { 'data-valor': String(x) });
    if (licao.secao !== '') {
      linhas.push(['direcao', 'direction φ from d1', `${g9(s.phi)}°`, null],
        ['euler', 'Euler: k(φ) = k1 cos²φ + k2 sin²φ', g9(s.euler), s.euler],
        ['tracada', 'the traced curve\'s own curvature', s.tracada === null ? 'not traced' : g9(s.tracada), s.tracada]);
      if (Number(licao.meusnier) !== 0)
        linhas.push(['alfa', 'Meusnier: the plane tilted α from the normal', `${g9(s.alfa)}°`, null],
          ['secao', 'the section\'s curvature k(φ) / cos α', g9(s.secao), s.secao]);
      linhas.push(['raio', 'its osculating circle, radius', s.raio === null ? '∞ (a line)' : g9(s.raio), s.raio],
        ['centro', 'centre', '(' + s.centro.map(g9).join(', ') + ')', null]);
    }
    if (licao.linhas === '1')
      linhas.push(['meridiano', `meridian, a line of curvature (along ${s.meridiano_d1 ? 'd1' : 'd2'}): k`, g9(s.km), s.km],
        ['paralelo', `parallel, a line of curvature (along ${s.meridiano_d1 ? 'd2' : 'd1'}): k`, g9(s.kp), s.kp]);
    const t = elem('table', { id: 'sonda-secao' });
    for (const [campo, nome, texto, valor] of linhas)
      t.append(elem('tr', { 'data-campo': campo }, elem('td', {}, nome), elem('td', v(valor), texto)));
    sonda.append(elem('h2', { class: 'segundo' }, licao.secao !== '' ? 'Its normal section' + (Number(licao.meusnier) !== 0 ? ' and Meusnier' : '') : 'Its lines of curvature'), t);
  }

  function indicatrizEmPalavras(d) {
    const desenho = ` Drawn ${g6(d.escala)} times its size.`;
    if (d.umbilico) return `An umbilic (k1 = k2 = ${g6(d.k1)}): every direction is principal, so d1, d2 are none in particular; ` +
      `the indicatrix is a circle of radius ${g6(d.semieixo1)}, and every normal section has the one osculating circle, radius ${g6(d.raio1)}.` + desenho;
    if (d.tipo === 'ellipse') return `An ellipse (K > 0): semi-axes ${g6(d.semieixo1)} along d1 and ${g6(d.semieixo2)} along d2.` + desenho;
    if (d.tipo === 'hyperbolas') return `Two conjugate hyperbolas (K < 0): k1 x² + k2 y² = 1 and = −1, semi-axes ${g6(d.semieixo1)} and ${g6(d.semieixo2)}.` + desenho;
    if (d.tipo === 'parallel lines') return `Two parallel lines (K = 0), ${g6(d.semieixo1 ?? d.semieixo2)} either side, along the direction whose curvature is 0.` + desenho;
    return 'A planar point (k1 = k2 = 0): no indicatrix.';
  }

  // ---- The Gauss map: the unit sphere under the surface's rotation ----

  // The colour the surface gives a value: the shaded map over its range, or the viewer's ramp
  // in modes g and m, or its grey.
  function corDe(s, l) {
    if (ajustes.vista === 'superficie') {
      let [a, b] = l.intervalo;
      if (ajustes.mapa === 'divergente') { const m = Math.max(Math.abs(a), Math.abs(b)); [a, b] = [-m, m]; }
      return { q: ajustes.quantidade, cor: (v) => mistura(l.mapa, b > a ? (v - a) / (b - a) : 0.5) };
    }
    if (s.modo === 'n') return { q: 'K', cor: () => rgb(s.cores.malha) };
    const [a, b] = s.modo === 'g' ? s.faixaK : s.faixaH;
    const rampa = [s.cores.menor, s.cores.meio, s.cores.maior];
    return { q: s.modo === 'g' ? 'K' : 'H', cor: (v) => mistura(rampa, b > a ? (v - a) / (b - a) : 0.5) };
  }
  function mistura(cores, f) {
    f = Math.min(1, Math.max(0, f)) * (cores.length - 1);
    const i = Math.min(cores.length - 2, Math.floor(f)), u = f - i;
    return rgb(cores[i].map((c, k) => c + u * (cores[i + 1][k] - c)));
  }

  // Model to the view's screen (as the surface: turned by yRot about Y, then xRot about X), and depth.
  function gira(p, s) {
    const b = s.yRot * PI / 180, a = s.xRot * PI / 180;
    const x = Math.cos(b) * p[0] + Math.sin(b) * p[2], z = -Math.sin(b) * p[0] + Math.cos(b) * p[2];
    return [x, Math.cos(a) * p[1] - Math.sin(a) * z, Math.sin(a) * p[1] + Math.cos(a) * z];
  }

  // Where K has both signs the map folds: the parts with K >= 0 and with K < 0 are two sheets
  // over the sphere (on a torus each covers all of it, so the map covers the sphere twice), and
  // are drawn as two spheres side by side, each parallel on its sheet, the folds on both. The
  // canvas is as wide as its panel and drawn at the screen's pixel density.
  function folhasDe() {
    const K = curvas.K, zero = 1e-9 * Math.max(...K.map(Math.abs));
    // a K within rounding of 0 (a fold) goes with K >= 0
    return K.some((k) => k > zero) && K.some((k) => k < -zero) ? [(k) => k >= -zero, (k) => k < -zero] : [() => true];
  }

  // The band's image on each sheet: its pieces between K's zeros, each's signed area (the band's
  // integral of K dA there, 2π (n_y(b) − n_y(a))) added to its sheet's.
  let areasGuardadas = { chave: '', areas: null };  // for the profile and band they were found for
  function bandaNasFolhas(b, folhas) {
    const chave = [chavePerfil, b.join(','), folhas.length].join(';');
    if (areasGuardadas.chave === chave) return areasGuardadas.areas;
    const cortes = [b[0], ...curvas.zeros.K.t.filter((t) => t > b[0] && t < b[1]), b[1]];
    const areas = folhas.map(() => 0);
    for (let i = 0; i + 1 < cortes.length; ++i) {
      const meio = JSON.parse(chamaL('revolucao_valores_em', ['number'], [(cortes[i] + cortes[i + 1]) / 2]));
      const r = JSON.parse(chamaL('revolucao_integral', ['number', 'number'], [cortes[i], cortes[i + 1]]));
      areas[folhas.findIndex((f) => f(meio.K))] += r.banda.total;
    }
    areasGuardadas = { chave, areas };
    return areas;
  }

  let larguraGauss = 0;  // the Gauss map panel's inner width, CSS pixels; 0: to be measured
  function desenhaGauss(s) {
    const caixa = id('gauss');
    caixa.hidden = licao.gauss !== '1';
    if (caixa.hidden || !curvas) return;
    const c = id('gauss-vista'), g = c.getContext('2d');
    const folhas = folhasDe(), nf = folhas.length;
    // its size: the panel's width, a square per sheet, no taller than half the window; measured
    // again only after a change of layout (measuring on every step of a drag forces one)
    if (!larguraGauss) {
      const estilo = getComputedStyle(caixa);
      larguraGauss = caixa.clientWidth - parseFloat(estilo.paddingLeft) - parseFloat(estilo.paddingRight);
    }
    const ladoCss = Math.max(120, Math.floor(Math.min(larguraGauss / nf, 0.5 * window.innerHeight, 520)));
    const dpr = window.devicePixelRatio || 1;
    c.style.width = ladoCss * nf + 'px';
    const [w, h] = [Math.round(ladoCss * nf * dpr), Math.round(ladoCss * dpr)];
    if (c.width !== w || c.height !== h) [c.width, c.height] = [w, h];  // a new store only when its size changes
    g.setTransform(dpr, 0, 0, dpr, 0, 0);  // draw in CSS pixels
    const R = ladoCss * 0.45, centros = folhas.map((_, i) => [ladoCss * (i + 0.5), ladoCss / 2]);
    g.fillStyle = '#000';
    g.fillRect(0, 0, ladoCss * nf, ladoCss);
    const l = JSON.parse(chamaL('revolucao_legenda'));
    const { q, cor } = corDe(s, l);
    const LADOS = 48, n = curvas.t.length, passo = Math.max(1, Math.floor(n / 160));
    const b = s.yRot * PI / 180, al = s.xRot * PI / 180, cb = Math.cos(b), sb = Math.sin(b), ca = Math.cos(al), sa = Math.sin(al);
    const cs = Array.from({ length: LADOS + 1 }, (_, j) => [Math.cos(2 * PI * j / LADOS), Math.sin(2 * PI * j / LADOS)]);
    const tela = (p, [cx, cy]) => { const w = gira(p, s); return [cx + R * w[0], cy - R * w[1], w[2]]; };
    // one parallel of the sphere on a sheet, the near or the far half
    const paralelo = ([cx, cy], nr, ny, estilo, largura, frente) => {
      g.strokeStyle = estilo;
      g.lineWidth = largura;
      g.beginPath();
      let ax = 0, ay = 0, az = 0;
      for (let j = 0; j <= LADOS; ++j) {
        const px = nr * cs[j][0], pz = nr * cs[j][1];
        const x = cb * px + sb * pz, z = -sb * px + cb * pz;
        const X = cx + R * x, Y = cy - R * (ca * ny - sa * z), Z = sa * ny + ca * z;
        if (j > 0 && (az + Z >= 0) === frente) { g.moveTo(ax, ay); g.lineTo(X, Y); }
        ax = X; ay = Y; az = Z;
      }
      g.stroke();
    };
    const nomes = nf === 2 ? ['K ≥ 0', 'K < 0'] : [];
    folhas.forEach((naFolha, f) => {
      const centro = centros[f];
      g.strokeStyle = '#666';
      g.lineWidth = 1;
      g.beginPath();
      g.arc(centro[0], centro[1], R, 0, 2 * PI);
      g.stroke();
      // the far halves first, faint, then the near ones
      for (const frente of [false, true]) {
        g.globalAlpha = frente ? 1 : 0.22;
        for (let k = 0; k < n; k += passo) if (naFolha(curvas.K[k])) paralelo(centro, curvas.nr[k], curvas.ny[k], cor(curvas[q][k]), 2, frente);
      }
      g.globalAlpha = 1;
      if (nomes[f]) {
        g.fillStyle = '#ddd';
        g.font = `${Math.max(14, Math.round(ladoCss / 18))}px system-ui, sans-serif`;
        g.fillText(nomes[f], centro[0] - ladoCss / 2 + 6, 6 + Math.max(14, Math.round(ladoCss / 18)));
      }
    });
    // the folds, where K = 0: on both sheets, where they meet
    const dobras = [];
    for (const t of curvas.zeros.K.t) {
      const k = curvas.t.indexOf(t);
      if (k < 0) continue;
      dobras.push(curvas.ny[k]);
      for (const centro of centros)
        for (const frente of [false, true]) {
          g.globalAlpha = frente ? 1 : 0.35;
          paralelo(centro, curvas.nr[k], curvas.ny[k], '#ffffff', 2.5, frente);
        }
      g.globalAlpha = 1;
    }
    c.dataset.dobras = JSON.stringify(dobras);
    c.dataset.folhas = String(nf);
    c.dataset.esferas = JSON.stringify(centros.map(([x, y]) => [x, y, R]));  // CSS pixels of the canvas: centre and radius per sheet
    // the band's image, on its sheets, and its signed area there
    const faixa = banda();
    delete c.dataset.bandaAreas;
    if (faixa) {
      for (let k = 0; k < n; ++k) {
        if (curvas.t[k] < faixa[0] || curvas.t[k] > faixa[1] || (k % passo && curvas.t[k] !== faixa[0])) continue;
        const f = folhas.findIndex((naFolha) => naFolha(curvas.K[k]));
        for (const frente of [false, true]) {
          g.globalAlpha = frente ? 0.9 : 0.3;
          paralelo(centros[f], curvas.nr[k], curvas.ny[k], '#3fd68a', 2, frente);
        }
      }
      g.globalAlpha = 1;
      c.dataset.bandaAreas = JSON.stringify(bandaNasFolhas(faixa, folhas));
    }
    delete c.dataset.imagem;
    delete c.dataset.folha;
    const escolhido = estadoPagina.le('escolhido');
    if (escolhido) {
      const f = Math.max(0, folhas.findIndex((naFolha) => naFolha(noPonto ? noPonto.K : escolhido.K)));
      const p = tela(escolhido.normal, centros[f]);
      g.strokeStyle = rgb(s.cores.marca);
      g.lineWidth = 2.5;
      g.globalAlpha = p[2] >= 0 ? 1 : 0.5;
      g.beginPath();
      g.arc(p[0], p[1], 7, 0, 2 * PI);
      g.stroke();
      g.globalAlpha = 1;
      c.dataset.imagem = JSON.stringify(escolhido.normal);
      c.dataset.folha = String(f);
      c.dataset.pixel = JSON.stringify([p[0], p[1]]);
    }
    mostraFolhas(nf, faixa ? JSON.parse(c.dataset.bandaAreas) : null);
  }

  // What the sheets mean, and the band's signed areas on them.
  function mostraFolhas(nf, areas) {
    const nota = id('gauss-folhas');
    const ambos = curvas.ny.length && Math.min(...curvas.ny) < -1 + 1e-9 && Math.max(...curvas.ny) > 1 - 1e-9;
    let texto = nf === 1 ? 'K keeps one sign: the map is one sheet.'
      : 'K takes both signs: the parts with K ≥ 0 (left) and K < 0 (right) are two sheets of the map, meeting at the folds' +
        (ambos && ultimoEstado && ultimoEstado.fechado ? '; each covers the whole sphere, so the map covers the sphere twice.' : '.');
    if (areas)
      texto += ' The band\'s image (green): signed area ' + areas.map((x, i) => (nf === 2 ? ['K ≥ 0', 'K < 0'][i] + ': ' : '') + g6(limpoL(x, 4 * PI))).join(', ') +
        (nf === 2 ? ', in all ' + g6(limpoL(areas[0] + areas[1], 4 * PI)) : '') + ' = the band\'s ∫K dA.';
    nota.textContent = texto;
  }

  // ---- Gauss-Bonnet ----

  function mostraIntegral() {
    const painel = id('integral');
    const b = banda();
    const r = JSON.parse(chamaL('revolucao_integral', ['number', 'number'], b ? b : [-1, -1]));
    const linha = (campo, nome, valores) => elem('tr', { 'data-campo': campo }, elem('td', {}, nome),
      ...valores.map((v) => { v = limpoL(v, 2 * PI); return elem('td', v === null ? {} : { 'data-valor': String(v) }, v === null ? '' : g9(v) + ' = ' + emPi(v)); }));
    const t = elem('table', { id: 'integral-valores' },
      elem('tr', {}, elem('th', {}, ''), elem('th', {}, 'whole surface'), elem('th', {}, r.banda ? `band t = ${g6(r.banda.a)}..${g6(r.banda.b)}` : '')),
      linha('total', '∫K dA, exact: 2π (dr/ds at the start − dr/ds at the end)', [r.total, r.banda ? r.banda.total : null]),
      linha('defeitos', `sum of the angle defects, grid ${r.grade.join(' × ')}`, [r.defeitos, r.banda ? r.banda.defeitos : null]),
      elem('tr', { 'data-campo': 'area' }, elem('td', {}, 'area (units²)'), elem('td', { 'data-valor': String(r.area) }, g9(r.area)),
        elem('td', r.banda ? { 'data-valor': String(r.banda.area) } : {}, r.banda ? g9(r.banda.area) : '')));
    if (r.fechada) t.append(linha('chi', `2πχ, closed surface (χ = ${r.chi})`, [2 * PI * r.chi, null]));
    else t.append(linha('borda', `boundary term 2πχ − ∫K dA (χ = ${r.chi}: ${['an annulus', 'a disc'][r.chi]})`, [r.borda, null]));
    painel.replaceChildren(elem('h2', {}, 'Gauss–Bonnet: the total curvature'), t,
      elem('p', { class: 'nota' }, 'On a surface of revolution K dA = −(r_ss / r) · 2π r ds, so ∫K dA = 2π (dr/ds at the start − dr/ds at the end): ' +
        'exact from the tangents at the ends. The grid\'s angle defects (2π minus the angles of the triangles at each inner vertex) add up to 2πχ on a ' +
        'closed surface, and approach ∫K dA as the grid is refined; on an open one the rims\' geodesic curvature makes up the difference to 2πχ.'));
    painel.dataset.fechada = String(r.fechada);
  }

  // ---- #aula: the view fills the screen's free area, the panels docked beside it ----

  // The canvas's own pixels follow its size on the screen (up to 2048), so the picture is as
  // sharp as the screen; back to 512 without aula.
  function ladoDoCanvas(lado) {
    if (canvas.width === lado && canvas.height === lado) return;
    canvas.width = canvas.height = lado;
    Module.ccall('revolucao_lado', null, ['number'], [lado]);
  }

  // The view a square filling the free height beside the panels (on a projector, a landscape
  // phone) or the width over them (a phone upright), the button row under it on screen; the
  // panels take the rest of the width. The canvas's pixels at the screen's density.
  function dispoe() {
    const aula = licao.aula === '1';
    document.body.classList.toggle('aula', aula);
    document.body.style.setProperty('--escala', licao.escala);
    const c = canvas;
    if (!aula) {
      c.style.width = id('quadro').style.width = '';
      ladoDoCanvas(512);
    } else {
      const vw = document.documentElement.clientWidth, vh = window.innerHeight;
      const empilhado = vw <= 700 && vh > vw;
      const margem = parseFloat(getComputedStyle(document.body).marginLeft) || 0;
      const quadro = id('quadro');
      const livreX = empilhado ? vw - 2 * margem : vw - 2 * margem - Math.min(0.45 * vw, 420) - 16;
      // the largest square whose button row, wrapped to its width, still ends on screen
      const topo = () => Math.max(0, quadro.getBoundingClientRect().top + window.scrollY);
      const cabe = (l) => {
        quadro.style.width = l + 'px';
        return empilhado || topo() + l + id('botoes').getBoundingClientRect().height + 20 <= vh;
      };
      let lado = Math.max(160, Math.floor(Math.min(livreX, empilhado ? livreX : vh - topo() - 40)));
      while (lado > 160 && !cabe(lado)) lado -= 8;
      quadro.style.width = lado + 'px';
      c.style.width = lado + 'px';
      ladoDoCanvas(Math.min(2048, Math.round(lado * (window.devicePixelRatio || 1))));
    }
    const largura = c.getBoundingClientRect().width;
    if (largura > 0) Module.ccall('revolucao_pixels_por_css', null, ['number'], [c.width / largura]);
    desenhados = {};  // the plot and the Gauss map follow their panels' new sizes
    larguraGauss = 0;
    agendaAtualizacao();
  }

  // The lecture's start, unless the address says otherwise: the shaded surface on the diverging
  // map, turned so its shape reads, framed.
  function preparaAula(parametros = new URLSearchParams()) {
    const mudou = {};
    for (const [nome, valor] of [['vista', 'superficie'], ['mapa', 'divergente'], ['faixa', 'simetrica']])
      if (parametros.get(nome) === null) { ajustes[nome] = valor; mudou[nome] = true; }
    enviaAjustes();
    mostraAjustes();
    const s = estado();
    const x = parametros.get('x') === null ? 20 : s.xRot, y = parametros.get('y') === null ? 30 : s.yRot;
    Module.ccall('revolucao_define_vista', null, ['number', 'number', 'number', 'number'], [x, y, s.zoom, s.centro]);
    if (parametros.get('zoom') === null && parametros.get('centro') === null) Module.ccall('revolucao_enquadra', null, [], []);
    dispoe();
    agendaAtualizacao();
  }

  // ---- For the room: the light theme, fullscreen, the panels' keys, the picture for slides ----

  // tema=claro: the page and the view's background white (the surface's colours as they are).
  function aplicaTema() {
    const claro = licao.tema === 'claro';
    document.body.classList.toggle('claro', claro);
    id('tema').setAttribute('aria-pressed', String(claro));
    Module.ccall('revolucao_fundo', null, ['number'], [claro ? 1 : 0]);
  }

  function alternaTelaCheia() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch((e) => aviso(`Fullscreen was refused: ${e.message}.`));
  }

  // The lecture's keys (the key table's), offered while no field has the focus.
  function teclas(e) {
    const alterna = (nome) => define(nome, licao[nome] === '1' ? '0' : '1');
    const passoPhi = (d) => define('secao', String(((Number(licao.secao || 0) + d) % 360 + 360) % 360));
    const acoes = {
      c: () => alterna('circulos'), i: () => alterna('indicatriz'), k: () => alterna('gauss'), l: () => alterna('linhas'),
      o: () => define('secao', licao.secao === '' ? id('secao-phi').value : ''), '[': () => passoPhi(-5), ']': () => passoPhi(5),
      a: () => { alterna('aula'); if (licao.aula === '1') preparaAula(); }, f: alternaTelaCheia,
      t: () => define('tema', licao.tema === 'claro' ? 'escuro' : 'claro'),
      p: () => window.revolucaoAnima.proximo(), ' ': () => window.revolucaoAnima.alterna(),
    };
    const acao = acoes[e.key];
    if (!acao) return false;
    acao();
    return true;
  }

  // The view at twice its pixels with the key of the overlays shown (and, asked, the plot and
  // the Gauss map beside it), as a PNG: drawn at the doubled size and read in the same task.
  function pngParaSlides() {
    const lado = canvas.width, css = canvas.getBoundingClientRect().width || lado;
    ladoDoCanvas(2 * lado);
    Module.ccall('revolucao_pixels_por_css', null, ['number'], [2 * lado / css]);
    Module.ccall('revolucao_desenha', null, [], []);
    const vista = document.createElement('canvas');
    [vista.width, vista.height] = [canvas.width, canvas.height];
    vista.getContext('2d').drawImage(canvas, 0, 0);
    ladoDoCanvas(lado);
    Module.ccall('revolucao_pixels_por_css', null, ['number'], [lado / css]);
    Module.ccall('revolucao_desenha', null, [], []);
    const itens = chaveDasSobreposicoes();
    const F = Math.round(vista.width / 40), linha = 1.6 * F;
    const comPaineis = id('png-paineis').checked;
    const gauss = comPaineis && licao.gauss === '1' ? id('gauss-vista') : null;
    const svg = comPaineis && licao.grafico ? id('grafico-svg') : null;
    const montar = (grafico) => {
      const lateral = [gauss, grafico].filter(Boolean);
      const escalaDe = (c) => vista.height / 2 / c.height;
      const largLateral = Math.max(0, ...lateral.map((c) => c.width * escalaDe(c)));
      const saida = document.createElement('canvas');
      saida.width = Math.round(vista.width + largLateral);
      saida.height = Math.round(vista.height + (itens.length ? linha * itens.length + F : 0));
      const g = saida.getContext('2d');
      g.fillStyle = '#fff';
      g.fillRect(0, 0, saida.width, saida.height);
      g.drawImage(vista, 0, 0);
      let y = 0;
      for (const c of lateral) {
        const e = escalaDe(c);
        g.drawImage(c, vista.width, y, c.width * e, c.height * e);
        y += c.height * e;
      }
      g.font = `${F}px sans-serif`;
      itens.forEach(([cor, texto], i) => {
        const yy = vista.height + F * 0.6 + i * linha;
        g.fillStyle = cor;
        g.fillRect(F * 0.6, yy + 0.2 * F, 2 * F, 0.5 * F);
        g.fillStyle = '#222';
        g.fillText(texto, 3.2 * F, yy + 0.8 * F);
      });
      saida.toBlob((b) => baixa('revolucao_licao.png', b), 'image/png');
    };
    if (!svg) return montar(null);
    // the plot through an image of its SVG, white behind it
    const img = new Image();
    img.onload = () => {
      const c = document.createElement('canvas');
      [c.width, c.height] = [2 * img.width, 2 * img.height];
      c.getContext('2d').drawImage(img, 0, 0, c.width, c.height);
      montar(c);
    };
    img.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(new XMLSerializer().serializeToString(svg));
  }

  // What each overlay's colour means, for those shown: [CSS colour, text].
  function chaveDasSobreposicoes() {
    const itens = [];
    const escolhido = estadoPagina.le('escolhido');
    if (escolhido) itens.push(['#ffff00', 'the picked point']);
    if (escolhido && licao.circulos === '1')
      itens.push(...(noPonto && noPonto.umbilico ? [['#ebebeb', 'every normal section\'s osculating circle (an umbilic)']]
        : [['#ff8c00', 'osculating circle along d1'], ['#00bfff', 'osculating circle along d2']]));
    if (escolhido && licao.indicatriz === '1') itens.push(['#d973ff', 'Dupin\'s indicatrix']);
    if (escolhido && licao.secao !== '')
      itens.push(['#ffe026', `the normal section at φ = ${licao.secao}° from d1` + (Number(licao.meusnier) ? `, tilted α = ${licao.meusnier}° (Meusnier)` : '') + ', and its circle'],
        ['#b3d9ff', 'its plane']);
    if (escolhido && licao.linhas === '1' && naSecao)
      itens.push([naSecao.meridiano_d1 ? '#ff8c00' : '#00bfff', 'the meridian, a line of curvature'], [naSecao.meridiano_d1 ? '#00bfff' : '#ff8c00', 'the parallel, a line of curvature']);
    if (licao.banda) itens.push(['#40ff8c', `the band t = ${licao.banda.replace(',', '..')}`]);
    return itens;
  }

  // ---- Following the page ----

  function aplicaTudo() {
    for (const [caixa, nome] of [['circulos', 'circulos'], ['indicatriz', 'indicatriz'], ['gauss-mostra', 'gauss'], ['aula-mostra', 'aula']])
      id(caixa).checked = licao[nome] === '1';
    id('linhas').checked = licao.linhas === '1';
    id('grafico-eixo').value = licao.grafico_eixo;
    aplicaTema();
    id('secao-mostra').checked = licao.secao !== '';
    if (licao.secao !== '') id('secao-phi').value = ((Number(licao.secao) % 180) + 180) % 180;
    id('meusnier-alfa').value = licao.meusnier;
    id('secao-phi-valor').textContent = `${licao.secao || id('secao-phi').value}°`;
    id('meusnier-alfa-valor').textContent = `${licao.meusnier}°`;
    const b = banda();
    Module.ccall('revolucao_define_banda', null, ['number', 'number'], b ? b : [-1, -1]);
    chavePonto = chaveSecao = '';
    dispoe();
    guardaL();
    agendaAtualizacao();
  }

  function acompanha(s) {
    ultimoEstado = s;
    const perfil = s.pontos ? s.pontos.join(',') : s.perfil;  // a cubic's points, or a chain's text
    if (perfil !== chavePerfil) {
      chavePerfil = perfil;
      curvas = JSON.parse(chamaL('revolucao_curvas'));
      const todas = new Float64Array(Module.HEAPU8.buffer, curvas.amostras, 8 * curvas.n);
      ['t', 'K', 'H', 'k1', 'k2', 'nr', 'ny', 's'].forEach((nome, i) => { curvas[nome] = todas.slice(i * curvas.n, (i + 1) * curvas.n); });
      const b = banda();
      Module.ccall('revolucao_define_banda', null, ['number', 'number'], b ? b : [-1, -1]);
    }
    const p = estadoPagina.le('escolhido');
    const chave = [perfil, p ? p.t + ',' + p.theta : '', licao.circulos, licao.indicatriz].join(';');
    if (chave !== chavePonto) {
      chavePonto = chave;
      const r = chamaL('revolucao_no_ponto', ['number', 'number', 'number', 'number'],
        p ? [p.t, p.theta, +licao.circulos, +licao.indicatriz] : [-1, 0, 0, 0]);
      noPonto = r ? JSON.parse(r) : null;
    }
    const chaveS = [perfil, p ? p.t + ',' + p.theta : '', licao.secao, licao.meusnier, licao.linhas].join(';');
    if (chaveS !== chaveSecao) {
      chaveSecao = chaveS;
      const liga = p && (licao.secao !== '' || licao.linhas === '1');
      const r = chamaL('revolucao_secao', ['number', 'number', 'number', 'number', 'number', 'number'],
        liga ? [p.t, p.theta, Number(licao.secao || 0), Number(licao.meusnier), +(licao.secao !== ''), +licao.linhas] : [-1, 0, 0, 0, 0, 0]);
      naSecao = r ? JSON.parse(r) : null;
    }
    mostraNoPonto();
    // each drawing again only when what it shows changed
    const cursor = p ? p.t : null;
    const chaves = {
      grafico: [perfil, licao.grafico, licao.grafico_eixo, licao.banda, cursor].join(';'),
      gauss: [perfil, licao.gauss, licao.banda, licao.aula, licao.escala, s.xRot, s.yRot, s.modo, p ? p.t + ',' + p.theta : '', ajustes.vista, ajustes.quantidade, ajustes.mapa, ajustes.faixa, ajustes.resolucao].join(';'),
      integral: [perfil, licao.banda, ajustes.resolucao, ajustes.diagonais, ajustes.tremor, ajustes.semente].join(';'),
    };
    if (chaves.grafico !== desenhados.grafico) desenhaGrafico();
    if (chaves.gauss !== desenhados.gauss) desenhaGauss(s);
    if (chaves.integral !== desenhados.integral) mostraIntegral();
    desenhados = chaves;
    guardaL();
  }
  let desenhados = {};  // the keys of what each drawing last showed

  // `parametros`: the address as the page was opened, before any setting at its default was
  // dropped from it, so that a link's x=0 still overrides the lecture's own start.
  function doEndereco(parametros) {
    const avisos = [];
    for (const nome of Object.keys(PADROES_L)) {
      const texto = parametros.get(nome);
      if (texto === null) continue;
      const r = confereL(nome, texto);
      if (r.erro) avisos.push(`${r.erro}, not "${texto}": using ${PADROES_L[nome] || 'none'}`);
      else licao[nome] = r.valor;
    }
    if (avisos.length) aviso((id('avisos').hidden ? 'In the link: ' : '') + avisos.join('; ') + '.');
    return parametros;
  }

  function inicia(parametros = endereco.parametros()) {
    paineis();
    doEndereco(parametros);
    aoAtualizar.push(acompanha);
    aplicaTudo();
    if (licao.aula === '1') preparaAula(parametros);
    window.addEventListener('resize', dispoe);
    document.addEventListener('fullscreenchange', dispoe);
    id('tela-cheia').addEventListener('click', alternaTelaCheia);
    id('tema').addEventListener('click', () => define('tema', licao.tema === 'claro' ? 'escuro' : 'claro'));
    id('baixa-png-licao').addEventListener('click', pngParaSlides);
    aoTeclar.push(teclas);
    acompanha(estado());
    window.revolucaoLicao = { licao, define, curvas: () => curvas, noPonto: () => noPonto, naSecao: () => naSecao, estado: () => ultimoEstado, partes: { desenhaGrafico, desenhaGauss, mostraIntegral, mostraNoPonto } };
  }

  aoIniciar.push(inicia);
})();
