#include "scene/rotation.h"

#include "scene/fixed_point.h"
#include "scene/scene_state.h"
#include "scene/sine_table.h"

namespace {

// Every sum of the rotation wraps modulo 65,536, as 16-bit registers do.
int16_t wrap(int32_t value) { return static_cast<int16_t>(value); }

}  // namespace

void rotate_vertices(int16_t a, int16_t b, int16_t c, uint16_t count, const Vertex* source, Vertex* destination) {
  SceneState& s = scene;
  s.sin_a = sin_deg(a);
  s.sin_b = sin_deg(b);
  s.sin_c = sin_deg(c);
  s.cos_a = cos_deg(a);
  s.cos_b = cos_deg(b);
  s.cos_c = cos_deg(c);

  s.ca_cc = fx_mul(s.cos_a, s.cos_c);
  s.sa_cc = fx_mul(s.sin_a, s.cos_c);
  s.ca_cc_sb = fx_mul(s.ca_cc, s.sin_b);
  s.sa_cc_sb = fx_mul(s.sa_cc, s.sin_b);
  s.sa_cb = fx_mul(s.sin_a, s.cos_b);
  s.ca_cb = fx_mul(s.cos_a, s.cos_b);
  s.ca_sc = fx_mul(s.cos_a, s.sin_c);
  s.ca_sc_sb = fx_mul(s.ca_sc, s.sin_b);
  s.sa_sc = fx_mul(s.sin_a, s.sin_c);
  s.sa_sc_sb = fx_mul(s.sa_sc, s.sin_b);
  s.cb_sc = fx_mul(s.cos_b, s.sin_c);
  s.cb_cc = fx_mul(s.cos_b, s.cos_c);

  // Rx(c) Rz(b) Ry(a); the x row takes the bare sin_b where the others
  // take products. Each term is rounded down on its own.
  const int16_t yz = wrap(s.sa_cc_sb - s.ca_sc);
  const int16_t yx = wrap(s.ca_cc_sb + s.sa_sc);
  const int16_t zz = wrap(s.sa_sc_sb + s.ca_cc);
  const int16_t zx = wrap(s.ca_sc_sb - s.sa_cc);
  const Vertex centre = s.rotation_centre;

  for (uint16_t i = 0; i < count; ++i) {
    const int16_t dx = wrap(source[i].x - centre.x);
    const int16_t dy = wrap(source[i].y - centre.y);
    const int16_t dz = wrap(source[i].z - centre.z);
    Vertex& out = destination[i];
    out.x = wrap(fx_mul(dz, s.sa_cb) + centre.x + fx_mul(dx, s.ca_cb) - fx_mul(dy, s.sin_b));
    out.y = wrap(fx_mul(dz, yz) + centre.y + fx_mul(dx, yx) + fx_mul(dy, s.cb_cc));
    out.z = wrap(fx_mul(dz, zz) + centre.z + fx_mul(dy, s.cb_sc) + fx_mul(dx, zx));
  }
}
