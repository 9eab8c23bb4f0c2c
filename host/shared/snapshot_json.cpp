/*
 * Turns a machine snapshot into compact JSON text appended to the caller's string, and gives the
 * enum values their names. A small writer tracks with one flag whether the next item needs a
 * comma, so the snapshot code only states its structure in order. The fields are emitted in a
 * fixed sequence, with numbers formatted from integers alone, so equal snapshots give equal bytes.
 */
#include "host/shared/snapshot_json.h"

#include <cinttypes>
#include <cstdio>

#include "host/shared/port_trace.h"

namespace host {

namespace {

// Writes "key":value pairs and arrays into one string.
class Json {
 public:
  // Holds a reference to the caller's string, which must outlive the writer; existing text is kept
  // and appended to.
  explicit Json(std::string& out) : out_(out) {}
  // A bracket is itself a value, so it may need a comma before it; the first item inside it does
  // not. The writer keeps no stack of open brackets, so the caller must pair each open() with the
  // matching close().
  Json& open(char bracket) {
    comma();
    out_ += bracket;
    first_ = true;
    return *this;
  }
  // Clearing first_ makes whatever follows the closed object or array, at the level above, start
  // with a comma.
  Json& close(char bracket) {
    out_ += bracket;
    first_ = false;
    return *this;
  }
  // The name is written unescaped, so it must hold no quote or backslash. Exactly one value has to
  // follow.
  Json& key(const char* name) {
    comma();
    out_ += '"';
    out_ += name;
    out_ += "\":";
    first_ = true;  // the value follows without a comma
    return *this;
  }
  Json& number(int64_t value) {
    comma();
    // The longest value, the lowest int64_t, takes 20 characters and the terminator, so 24 is
    // enough.
    char text[24];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    out_ += text;
    return *this;
  }
  Json& unsigned_number(uint64_t value) {
    comma();
    char text[24];
    std::snprintf(text, sizeof text, "%" PRIu64, value);
    out_ += text;
    return *this;
  }
  // Thousandths as a decimal number, e.g. 8363.424: exact on every host.
  Json& thousandths(uint64_t value) {
    comma();
    char text[32];
    // The remainder is padded to three digits: 5007 becomes 5.007, where an unpadded one would
    // read 5.7.
    std::snprintf(text, sizeof text, "%" PRIu64 ".%03" PRIu64, value / 1000, value % 1000);
    out_ += text;
    return *this;
  }
  Json& boolean(bool value) {
    comma();
    out_ += value ? "true" : "false";
    return *this;
  }
  Json& text(const std::string& value) {
    comma();
    out_ += '"';
    for (const char c : value) {
      if (c == '"' || c == '\\') out_ += '\\';
      // Control characters are dropped, not escaped, which also keeps the output on one line. The
      // cast matters where char is signed: bytes of 0x80 and up would be negative there and be
      // dropped too.
      if (static_cast<unsigned char>(c) < 0x20) continue;
      out_ += c;
    }
    out_ += '"';
    return *this;
  }
  Json& field(const char* name, int64_t value) { return key(name).number(value); }
  Json& field_u(const char* name, uint64_t value) { return key(name).unsigned_number(value); }
  Json& flag(const char* name, bool value) { return key(name).boolean(value); }
  Json& field(const char* name, const std::string& value) { return key(name).text(value); }
  Json& field(const char* name, const char* value) { return key(name).text(value); }

 private:
  // Called before each key and value. For two fields the flag goes true, false after the first
  // key, true again for its value, false after it, and so the second key gets its comma.
  void comma() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  std::string& out_;
  bool first_ = true;
};

}  // namespace

// The switch has no default, so a compiler can warn when a new enumerator lacks a name; a value
// outside the enum still gets "none".
const char* interrupt_work_name(InterruptWork work) {
  switch (work) {
    case InterruptWork::tick: return "tick";
    case InterruptWork::row: return "row";
    case InterruptWork::phase4: return "phase4";
    case InterruptWork::phase5: return "phase5";
    case InterruptWork::none: break;
  }
  return "none";
}

// These strings are the "kind" values in the JSON, so changing one changes the output format.
const char* access_kind_name(AccessKind kind) {
  switch (kind) {
    case AccessKind::foreground: return "foreground";
    case AccessKind::eoi: return "eoi";
    case AccessKind::timer: return "timer";
    case AccessKind::dram: return "dram";
    case AccessKind::tick: return "tick";
    case AccessKind::phase4: return "phase4";
    case AccessKind::phase5: return "phase5";
    case AccessKind::other: break;
  }
  return "other";
}

// Appends exactly one object. The calls follow the nesting of the output, and moving one moves its
// field in the text.
void append_snapshot_json(const MachineSnapshot& s, bool accesses, std::string& out) {
  Json j(out);
  j.open('{');
  j.field_u("frame", s.frame).field_u("time_us", s.time_us).flag("playing", s.playing);
  j.field("order", s.order).field("song_length", s.song_length).field("pattern", s.pattern).field("row", s.row);
  j.field("tick", s.tick).field("speed", s.speed).field("tick_rate_hz", s.tick_rate_hz);
  j.key("channels").open('[');
  for (const ChannelView& c : s.channels) {
    j.open('{').field("sample", c.sample).field("period", c.period).field("note", c.note);
    j.field("volume", c.volume).field("effect", c.effect).field("parameter", c.parameter);
    j.field("frequency", c.frequency).close('}');
  }
  j.close(']');
  j.key("rows").open('[');
  for (const PatternRowView& r : s.rows) {
    j.open('{').field("row", r.row).key("cells").open('[');
    for (const CellView& c : r.cells) {
      j.open('{').field("note", c.note).field("period", c.period).field("sample", c.sample);
      j.field("effect", c.effect).field("parameter", c.parameter).close('}');
    }
    j.close(']').close('}');
  }
  j.close(']');
  j.field("active_voices", s.active_voices);
  j.key("voices").open('[');
  for (const VoiceView& v : s.voices) {
    j.open('{').field("voice", v.index).flag("running", v.running).flag("looped", v.looped);
    j.field_u("position", v.position).field_u("sample_start", v.sample_start);
    j.field_u("loop_start", v.loop_start).field_u("end", v.end);
    // frequency_mhz counts thousandths of a hertz, so thousandths() prints it as hertz.
    j.field("frequency_control", v.frequency_control).key("frequency_hz").thousandths(v.frequency_mhz);
    j.field("volume", v.volume).flag("ramping", v.ramping).field("ramp_target", v.ramp_target);
    j.field("pan", v.pan).close('}');
  }
  j.close(']');
  const TimerView& t = s.timer;
  j.key("timer").open('{').field_u("interrupts", t.interrupts);
  j.field_u("interrupts_last_second", t.interrupts_last_second).field_u("bios_ticks", t.bios_ticks);
  j.field_u("bios_chained_last_second", t.bios_chained_last_second);
  j.field_u("ticks_last_second", t.ticks_last_second).field_u("phases_last_second", t.phases_last_second);
  j.field_u("ticks", t.ticks).field_u("rows", t.rows).field_u("phase4", t.phase4).field_u("phase5", t.phase5);
  j.close('}');
  j.key("interrupts").open('[');
  for (const InterruptView& i : s.interrupts) {
    j.open('{').field_u("number", i.number).field("work", interrupt_work_name(i.work));
    j.flag("bios_chained", i.bios_chained).key("accesses").open('[');
    // One count per access kind, without names: a reader has to know the order of the AccessKind
    // values.
    for (const uint16_t count : i.accesses) j.number(count);
    j.close(']').close('}');
  }
  j.close(']');
  // Without the accesses the key is missing altogether, rather than present with an empty array.
  if (accesses) {
    j.key("accesses").open('[');
    for (const PortAccess& a : s.accesses) {
      j.open('{');
      j.field("line", port_trace_line(a.interrupts, static_cast<pc::PortDirection>(a.direction), a.width, a.port,
                                      a.value));
      j.field("kind", access_kind_name(a.kind)).field("meaning", a.meaning).close('}');
    }
    j.close(']');
  }
  const OutputView& o = s.output;
  j.key("output").open('{').field("rate_hz", o.rate_hz).field("peak_left", o.peak_left);
  j.field("peak_right", o.peak_right);
  j.key("left").open('[');
  // Left and right are written as two separate arrays of points, not interleaved.
  for (const int16_t v : o.left) j.number(v);
  j.close(']').key("right").open('[');
  for (const int16_t v : o.right) j.number(v);
  j.close(']').close('}');
  j.close('}');
}

}  // namespace host
