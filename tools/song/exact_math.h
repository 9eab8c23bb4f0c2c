// Sine and exponential from plain IEEE additions, multiplications and
// divisions only, so that the synthesised samples are the same bytes with
// every C library.
#pragma once

#include <cstdint>

namespace song {

constexpr double pi = 3.14159265358979323846;

double exact_sin(double x);
double exact_cos(double x);
double exact_exp(double x);
double exact_tanh(double x);
double exact_log(double x);  // x > 0
double exact_pow(double base, double exponent);  // base > 0

// Deterministic white noise in [-1, 1).
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    double next();

private:
    uint32_t state_;
};

}  // namespace song
