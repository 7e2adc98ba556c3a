// One writer of JSON text for the page's bridges: values appended in order, commas and the
// escaping of strings its own. Numbers in C's %.{digits}g (17 digits round-trip a double, 9 a
// float); a number that is not finite is written null, as JSON has no NaN or infinity.
// Strings are escaped as JSON requires: '"' and '\' with a backslash, \n \r \t \b \f by
// name, any other control character as \u00XX; other bytes (UTF-8 included) as they are.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class Json {
public:
    Json& abre_objeto();
    Json& fecha_objeto();
    Json& abre_lista();
    Json& fecha_lista();
    // Inside an object, the name of the value written next.
    Json& chave(std::string_view nome);
    Json& numero(double x, int digitos = 17);
    Json& inteiro(long long n);
    Json& logico(bool b);
    Json& nulo();
    Json& texto(std::string_view s);
    // A value already written as JSON text, as it is.
    Json& bruto(std::string_view json);
    // A list of numbers, each with `digitos` digits.
    Json& numeros(const double* v, std::size_t n, int digitos = 17);
    Json& numeros(const std::vector<double>& v, int digitos = 17) { return numeros(v.data(), v.size(), digitos); }
    Json& numeros(std::initializer_list<double> v, int digitos = 17) { return numeros(v.begin(), v.size(), digitos); }
    Json& numeros(const float* v, std::size_t n, int digitos = 9);

    // The text so far; complete once every object and list opened is closed.
    const std::string& str() const { return texto_; }
    const char* c_str() const { return texto_.c_str(); }

private:
    void antes_do_valor();
    std::string texto_;
    std::vector<bool> com_elemento_;  // per open object or list: whether it holds one already
    bool apos_chave_ = false;
};

// `s` as a JSON string, quotes included.
std::string texto_json(std::string_view s);
