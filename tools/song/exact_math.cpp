#include "tools/song/exact_math.h"

#include <cmath>

namespace song {

namespace {

// Taylor series on [-pi/2, pi/2]; 12 terms are exact to the last bit there.
double sin_reduced(double r)
{
    const double r2 = r * r;
    double term = r;
    double sum = r;
    for (int k = 1; k < 12; ++k) {
        term = -term * r2 / static_cast<double>((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

}  // namespace

double exact_sin(double x)
{
    const double two_pi = 2.0 * pi;
    double r = x - std::floor(x / two_pi) * two_pi;  // 0 .. 2 pi
    if (r > pi) {
        r -= two_pi;  // -pi .. pi
    }
    if (r > pi / 2) {
        r = pi - r;
    } else if (r < -pi / 2) {
        r = -pi - r;
    }
    return sin_reduced(r);
}

double exact_cos(double x)
{
    return exact_sin(x + pi / 2);
}

double exact_exp(double x)
{
    if (x < -700.0) {
        return 0.0;
    }
    const double ln2 = 0.693147180559945309417;
    const double k = std::floor(x / ln2 + 0.5);
    const double r = x - k * ln2;  // |r| <= ln2 / 2
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 20; ++n) {
        term = term * r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));  // exact scaling by 2^k
}

double exact_tanh(double x)
{
    if (x > 20.0) {
        return 1.0;
    }
    if (x < -20.0) {
        return -1.0;
    }
    const double e = exact_exp(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

double exact_log(double x)
{
    int exponent = 0;
    const double m = std::frexp(x, &exponent);  // exact: x = m * 2^exponent, m in [0.5, 1)
    // ln m = 2 atanh(z) with z = (m - 1) / (m + 1), |z| <= 1/3
    const double z = (m - 1.0) / (m + 1.0);
    const double z2 = z * z;
    double term = z;
    double sum = 0.0;
    for (int k = 1; k < 60; k += 2) {
        sum += term / k;
        term *= z2;
    }
    const double ln2 = 0.693147180559945309417;
    return 2.0 * sum + exponent * ln2;
}

double exact_pow(double base, double exponent)
{
    return exact_exp(exponent * exact_log(base));
}

double NoiseSource::next()
{
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

}  // namespace song
