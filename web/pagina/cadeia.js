// The chain editor: the profile shown as a chain of rational Bézier segments, its text, its
// drawing with every control point to drag, and a table of its segments with their weights;
// beside it a formula's field (a formula is drawn as its curve, with no points to drag).
// Every edit is the program's (revolucao_edita: a moved point keeps each joint G1, a split
// keeps the curve); this file only shows the chain and passes the edits on, then builds the
// result as any profile (pagina.js's aplica, mostra and undo).
'use strict';

const textoCadeia = document.getElementById('texto-cadeia');
const desenhoCadeia = document.getElementById('desenho-cadeia');
const tabelaCadeia = document.getElementById('segmentos-cadeia');
const textoFormula = document.getElementById('texto-formula');
const EDITA = { move: 0, peso: 1, divide: 2, remove: 3 };
let cadeiaMostrada = null;  // revolucao_cadeia's answer for the profile shown
let escalaCadeia = null;    // model -> drawing, kept still while a point is dragged
let arrastoCadeia = null;   // {j, i, inicio: the profile shown when the drag began}
let alvoCadeia = null;      // where the dragged point goes at the next frame, model units

function edita(acao, j, i, x, y) {
  return chama('revolucao_edita', ['number', 'number', 'number', 'number', 'number'], [acao, j, i, x, y]);
}

// Builds the chain `texto`; one line in the editor's message when the program refuses it.
function aplicaCadeia(texto, nome, anterior, dito) {
  const recusa = aplica(texto);
  if (recusa) {
    diz('Not applied: ' + recusa + '. The surface shown is unchanged.', true);
    return false;
  }
  mostra(texto, nome, anterior);
  preencheCampos(mostrado);
  if (dito) diz(dito, false);
  return true;
}

// The editor follows the profile shown (called by pagina.js's preencheCampos).
function mostraCadeia() {
  cadeiaMostrada = JSON.parse(chama('revolucao_cadeia'));
  if (document.activeElement !== textoCadeia) textoCadeia.value = cadeiaMostrada.nome || cadeiaMostrada.texto;
  if (document.activeElement !== textoFormula) textoFormula.value = cadeiaMostrada.formula ? cadeiaMostrada.texto : '';
  desenhaCadeia();
  preencheTabela();
}

const ns = 'http://www.w3.org/2000/svg';
function svgNo(tag, a) {
  const e = document.createElementNS(ns, tag);
  for (const [k, v] of Object.entries(a)) e.setAttribute(k, v);
  return e;
}

// Each control point drawn once: a joint as the end of the segment that ends there.
function pontosDaCadeia(c) {
  const r = [];
  c.segmentos.forEach((seg, j) => seg.forEach((q, i) => {
    if (i === 0 && (j > 0 || c.fechado)) return;
    r.push({ j, i, x: q[0], y: q[1], fim: i === 0 || i === seg.length - 1 });
  }));
  return r;
}

function desenhaCadeia() {
  const c = cadeiaMostrada;
  if (!arrastoCadeia) {
    const xs = [0, ...c.curva.map((q) => q[0])], ys = c.curva.map((q) => q[1]);
    for (const seg of c.segmentos) for (const q of seg) { xs.push(q[0]); ys.push(q[1]); }
    const [x0, x1, y0, y1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    const lado = Math.max(x1 - x0, y1 - y0, 1e-6) * 1.15;
    escalaCadeia = { x: (x0 + x1) / 2 - lado / 2, y: (y0 + y1) / 2 - lado / 2, k: 240 / lado };
  }
  const e = escalaCadeia;
  const X = (x) => 10 + (x - e.x) * e.k, Y = (y) => 250 - (y - e.y) * e.k;
  desenhoCadeia.replaceChildren(svgNo('line', { x1: X(0), y1: 0, x2: X(0), y2: 260, stroke: '#999', 'stroke-dasharray': '4 3' }));
  for (const seg of c.segmentos)
    desenhoCadeia.append(svgNo('polyline', { points: seg.map((q) => X(q[0]) + ',' + Y(q[1])).join(' '), fill: 'none', stroke: '#bbb' }));
  desenhoCadeia.append(svgNo('polyline', { points: c.curva.map((q) => X(q[0]) + ',' + Y(q[1])).join(' '), fill: 'none', stroke: '#222', 'stroke-width': 2 }));
  for (const q of pontosDaCadeia(c)) {
    const ponto = svgNo('circle', { class: 'ponto', cx: X(q.x), cy: Y(q.y), r: q.fim ? 6 : 5, fill: q.fim ? '#d9822b' : '#4a90d9',
      'data-segmento': q.j, 'data-ponto': q.i });
    const titulo = svgNo('title', {});
    titulo.textContent = `segment ${q.j + 1}, point ${q.i}` + (q.fim ? ' (an end: a joint or the chain\'s end)' : '');
    ponto.append(titulo);
    ponto.addEventListener('pointerdown', (ev) => {
      // drawing units per client pixel now: the drag is measured from here, so the panels
      // above growing or shrinking as the profile changes do not move the point
      const m = desenhoCadeia.getScreenCTM();
      arrastoCadeia = { j: q.j, i: q.i, inicio: { p: mostrado, nome: nomeMostrado }, de: [ev.clientX, ev.clientY], ponto: [q.x, q.y],
        porPixel: 1 / Math.hypot(m.a, m.b) };
      desenhoCadeia.setPointerCapture(ev.pointerId);
    });
    desenhoCadeia.append(ponto);
  }
}

desenhoCadeia.addEventListener('pointermove', (ev) => {
  if (!arrastoCadeia) return;
  const { de, ponto, porPixel } = arrastoCadeia, k = escalaCadeia.k / porPixel;  // client pixels per model unit
  if (alvoCadeia === null) requestAnimationFrame(moveCadeia);  // the surface follows once a frame
  alvoCadeia = [ponto[0] + (ev.clientX - de[0]) / k, ponto[1] - (ev.clientY - de[1]) / k];
});

// The dragged point to where the pointer is, the joints kept by the program; a place the
// builder refuses leaves the surface as it was, and says so.
function moveCadeia() {
  const alvo = alvoCadeia;
  alvoCadeia = null;
  if (!alvo || !arrastoCadeia) return;
  const texto = edita(EDITA.move, arrastoCadeia.j, arrastoCadeia.i, alvo[0], alvo[1]);
  if (texto === cadeiaMostrada.texto) {
    const q = cadeiaMostrada.segmentos[arrastoCadeia.j][arrastoCadeia.i];
    if (Math.hypot(q[0] - alvo[0], q[1] - alvo[1]) * escalaCadeia.k > 1)  // further than a pixel of the drawing
      diz('Held: with the point there a joint could not stay smooth.', true);
    return;
  }
  const recusa = aplica(texto);
  if (recusa) return diz('Not shown: ' + recusa + '.', true);
  mostra(texto, 'the chain dragged in the drawing', null, false);  // framed at the drop
  preencheCampos(mostrado);
  diz('Shown as it is dragged.', false);
}

desenhoCadeia.addEventListener('pointerup', () => {
  if (!arrastoCadeia) return;
  if (alvoCadeia !== null) moveCadeia();
  const { inicio } = arrastoCadeia;
  arrastoCadeia = null;
  if (diferem(inicio.p, mostrado)) {
    guardaParaDesfazer(inicio);
    Module.ccall('revolucao_enquadra', null, [], []);
    agendaAtualizacao();
  }
  document.getElementById('desfaz').disabled = desfazer.length === 0;
  desenhaCadeia();
});

function preencheTabela() {
  const c = cadeiaMostrada;
  if (c.formula) return tabelaCadeia.replaceChildren();  // no control points
  const linhas = [el('tr', {}, el('th', {}, 'segment'), el('th', {}, 'point'), el('th', {}, 'x'), el('th', {}, 'y'), el('th', {}, 'w'))];
  const n = c.segmentos.length;
  c.segmentos.forEach((seg, j) => {
    seg.forEach((q, i) => {
      const primeira = i === 0;
      const celula = el('td', {});
      if (primeira) {
        celula.append('S' + (j + 1) + ' ',
          el('button', { type: 'button', class: 'divide', 'data-segmento': j, title: `split segment ${j + 1} in two (the same curve)` }, '+'));
        const remove = el('button', { type: 'button', class: 'remove', 'data-segmento': j, title: `remove segment ${j + 1}, merged with its neighbour` }, '−');
        if (n < 2) remove.disabled = true;
        celula.append(remove);
      }
      const peso = el('input', { class: 'peso', 'data-segmento': j, 'data-ponto': i, size: 6, inputmode: 'decimal', value: String(Number(q[2].toPrecision(12))) });
      linhas.push(el('tr', {}, celula, el('td', {}, String(i)), el('td', {}, f4(q[0])), el('td', {}, f4(q[1])), el('td', {}, peso)));
    });
  });
  tabelaCadeia.replaceChildren(...linhas);
}

tabelaCadeia.addEventListener('click', (ev) => {
  const botao = ev.target.closest('button');
  if (!botao || !pronto) return;
  const j = Number(botao.dataset.segmento);
  const anterior = { p: mostrado, nome: nomeMostrado };
  if (botao.classList.contains('divide'))
    aplicaCadeia(edita(EDITA.divide, j, 0, 0, 0), 'the chain edited', anterior, `Segment ${j + 1} split in two.`);
  else if (botao.classList.contains('remove'))
    aplicaCadeia(edita(EDITA.remove, j, 0, 0, 0), 'the chain edited', anterior, `Segment ${j + 1} removed.`);
});

tabelaCadeia.addEventListener('change', (ev) => {
  const campo = ev.target;
  if (!campo.classList.contains('peso') || !pronto) return;
  const texto = campo.value.trim();
  const w = NUMERO.test(texto) ? Number(texto) : NaN;  // anything else the program's reader refuses
  const j = Number(campo.dataset.segmento), i = Number(campo.dataset.ponto);
  if (!aplicaCadeia(edita(EDITA.peso, j, i, w, 0), 'the chain edited', { p: mostrado, nome: nomeMostrado }, 'Weight applied.'))
    preencheTabela();
});

document.getElementById('formulario-cadeia').addEventListener('submit', (ev) => {
  ev.preventDefault();
  if (!pronto) return;
  const texto = textoCadeia.value;
  if (!aplicaCadeia(texto, 'the chain typed', { p: mostrado, nome: nomeMostrado }, 'Applied.'))
    textoCadeia.value = cadeiaMostrada.nome || cadeiaMostrada.texto;
  canvas.focus();
});

// A formula (x=EXPR;y=EXPR[;u=A..B]) built as any profile; one refused is named and changes nothing.
document.getElementById('formulario-formula').addEventListener('submit', (ev) => {
  ev.preventDefault();
  if (!pronto) return;
  if (!aplicaCadeia(textoFormula.value.trim(), 'the formula typed', { p: mostrado, nome: nomeMostrado }, 'Applied.'))
    textoFormula.value = cadeiaMostrada.formula ? cadeiaMostrada.texto : textoFormula.value;
  canvas.focus();
});
