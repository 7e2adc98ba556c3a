// A comparison with an estimate, as a quantity of the shaded surface: per vertex of its mesh on
// the grid `grade`, estimate - exact of one quantity (NaN where the estimate has no value).
// While set and the grid shown is that grid, the shaded surface is coloured by it on the
// diverging map centred at zero over +-max|error| (no value: grey), and the legend's range and
// histogram are the error's. A new profile or another grid drops it.
#pragma once

#include <vector>

#include "estrutura.h"
#include "surface/grade.h"
#include "surface/ponto.h"

class Erros : public Estrutura {
public:
    std::vector<float> valores;  // one per vertex, or none
    Grade grade;
    Quantidade quantidade = Quantidade::K;
    // Dropped when `mostrada` is not the grid compared.
    void confere_grade(const Grade& mostrada);
    void desenha(const Cena&, Camada) const override {}
    // Only when the mesh has one vertex per value.
    void colore(Sombreada& s) const override;
    void novo_perfil() override { valores.clear(); }
};
