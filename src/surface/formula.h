// A profile written as a formula: "x=EXPR;y=EXPR[;u=A..B]", the curve (x(u), y(u)) for u from A
// to B (default 0..1), x the radius and y the height in model units.
//
// EXPR: decimal numbers (with exponents), u, pi, e, + - * / ^ (^ right-associative and binding
// tighter than unary minus: -u^2 is -(u^2)), unary minus, parentheses, and the functions
// sin cos tan asin acos atan sinh cosh tanh asinh acosh atanh sech exp log sqrt cbrt (log is
// the natural one). A power with an exponent that is a constant integer takes any base; any
// other exponent needs a base > 0. Spaces and tabs may stand between tokens.
//
// The text is read by a recursive-descent parser of that grammar alone (at most COMPRIMENTO_MAXIMO
// characters, at most PROFUNDIDADE_MAXIMA nested levels: parentheses, unary minus and exponents
// each open one), into one list of operations shared by x and y: constant subexpressions are
// folded and each repeated subexpression is computed once. Evaluation is a second-order jet
// (value, d/du, d2/du2) by the chain rule, never by differences.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

inline constexpr std::size_t COMPRIMENTO_MAXIMO = 4096;  // characters of a formula profile's text
inline constexpr int PROFUNDIDADE_MAXIMA = 64;            // nested levels of one expression

// A value and its first two derivatives in u.
struct Jato {
    double v = 0, d = 0, dd = 0;
};

class Formula {
public:
    // An operation's kind; the unary functions in the grammar's order.
    enum class Op : unsigned char {
        constante, u, soma, diferenca, produto, quociente, potencia_inteira, potencia, oposto,
        sin, cos, tan, asin, acos, atan, sinh, cosh, tanh, asinh, acosh, atanh, sech, exp, log, sqrt, cbrt,
    };
    struct No {
        Op op;
        int a = -1, b = -1;  // operands: earlier entries of the list (for sin and cos, b is the
                             // cos or sin of the same operand, computed with it, or -1)
        double c = 0;        // a constant's value, or an integer exponent
    };

    // The formula text read, or one sentence saying what is wrong and where (its column,
    // counted from 1). Checks the text alone: what happens on [A, B] is recusa_da_formula's.
    static std::variant<Formula, std::string> le(std::string_view texto);

    double a() const { return a_; }
    double b() const { return b_; }
    // x and y at u, with their derivatives in u. Outside the domain of a function (dominio_de)
    // the values are NaN or infinite.
    void avalia(double u, Jato& x, Jato& y) const;

    const std::vector<No>& nos() const { return nos_; }
    // The jets of every operation at u, in the list's order.
    void avalia_todos(double u, std::vector<Jato>& jatos) const;
    int raiz_x() const { return x_; }
    int raiz_y() const { return y_; }

private:
    // Drops the entries neither x nor y uses (the operands of folded constants).
    void poda();

    std::vector<No> nos_;
    int x_ = -1, y_ = -1;
    double a_ = 0, b_ = 1;
};

// The domain of operation `n`'s operand, from the jets `j` of the list at one u: `margem` > 0
// inside (tipo positivo: the operand must keep it > 0; nao_nulo: it must not reach 0, so a
// change of its sign between two values of u passes a pole), and the phrase naming the error.
struct Dominio {
    enum class Tipo { livre, positivo, nao_nulo } tipo = Tipo::livre;
    double margem = 1;
    const char* erro = nullptr;
};
Dominio dominio_de(const Formula::No& n, const std::vector<Jato>& j);
