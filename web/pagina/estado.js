// The page's shared state: one copy of what more than one panel reads, and who to tell when
// it changes. pagina.js writes it; every panel reads it here and subscribes instead of
// reaching into another file's variables or watching another panel's DOM.
//   programa   the program's state (revolucao_estado's object: the profile `pontos`, the
//              selected vertex `posu`, `posv`, `t`, the mode, the view), as last shown
//   escolhido  the picked point's exact values (revolucao_escolhe's object), or null
//   geodesica  the geodesic fan drawn, {cor, corLeque (0..1 each), leque (how many)}, or null
// Other panels may keep their own entries under other names.
'use strict';

const estadoPagina = (() => {
  const valores = { programa: null, escolhido: null, geodesica: null };
  const ouvintes = [];
  const igual = (a, b) => a === b || JSON.stringify(a) === JSON.stringify(b);
  return Object.freeze({
    le: (nome) => valores[nome],
    // Sets the entries of `mudancas`; the subscribers then hear, once, the names that changed.
    define(mudancas) {
      const mudou = Object.keys(mudancas).filter((nome) => !igual(valores[nome], mudancas[nome]));
      for (const nome of mudou) valores[nome] = mudancas[nome];
      if (mudou.length) for (const f of [...ouvintes]) f(mudou);
    },
    // f(names) after every change; returns the function that ends the subscription.
    assina(f) {
      ouvintes.push(f);
      return () => { const i = ouvintes.indexOf(f); if (i >= 0) ouvintes.splice(i, 1); };
    },
  });
})();
