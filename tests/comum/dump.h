// Reads back, in order, a dump of fixed-size values in this machine's (little-endian) byte
// order, as the VTK reader scripts write them. Throws std::runtime_error past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

class Dump {
public:
    explicit Dump(std::string bytes) : b_(std::move(bytes)) {}
    template <class T>
    T proximo()
    {
        T v{};
        if (p_ + sizeof v > b_.size()) throw std::runtime_error("dump too short");
        std::memcpy(&v, b_.data() + p_, sizeof v);
        p_ += sizeof v;
        return v;
    }
    float f() { return proximo<float>(); }
    std::int32_t i() { return proximo<std::int32_t>(); }
    // Has everything been read?
    bool fim() const { return p_ == b_.size(); }

private:
    std::string b_;
    std::size_t p_ = 0;
};
