// The value a condition compares with: read in a small window, F2 taking a field of the
// same type instead and F3 a value picked from the table's records.
#include <optional>

#include "platform/expr/value_text.h"
#include "platform/screen/forms.h"
#include "platform/screen/keys.h"
#include "query/builder.h"
#include "query/ed_g_pic.h"
#include "ui/smalls.h"

namespace kaveld::query::detail {

namespace {

namespace keys = platform::keys;

std::string_view type_name(char type) {
  switch (type) {
    case 'C':
      return "(CHARACTER)";
    case 'N':
      return "(NUMBER)";
    case 'D':
      return "(DATE)";
    default:
      return "(T/F)";
  }
}

// A hot key bound for the length of the read; the binding it replaced (the restart's F3)
// comes back afterwards.
class HotKeyFor {
 public:
  HotKeyFor(platform::Keyboard& keyboard, int key, platform::Keyboard::HotKey handler)
      : keyboard_(keyboard), key_(key), previous_(keyboard.set_hotkey(key, std::move(handler))) {}
  ~HotKeyFor() { keyboard_.set_hotkey(key_, std::move(previous_)); }
  HotKeyFor(const HotKeyFor&) = delete;
  HotKeyFor& operator=(const HotKeyFor&) = delete;

 private:
  platform::Keyboard& keyboard_;
  int key_;
  platform::Keyboard::HotKey previous_;
};

}  // namespace

void Builder::current_value(const platform::FieldInfo& field) {
  const std::string& f = field.name;
  std::string shown = f;
  std::string typed = f;
  switch (field.type) {
    case 'N':
      shown = "STR(" + f + ")";
      typed = "LTRIM(STR(" + f + "))";
      break;
    case 'D':
      shown = typed = "DTOC(" + f + ")";
      break;
    case 'L':
      shown = "IIF(" + f + ",'True','False')";
      typed = "IIF(" + f + ",'T','F')";
      break;
    default:
      break;
  }
  select_area();
  ui::SmallsOptions options;
  options.kbd = typed;
  // A record's text may hold a ";", which must not end the value as Enter would.
  options.kbd_as_typed = true;
  ui::smalls(runtime(), context_.toolkit, shown, options);
  area();
}

void Builder::value_entry(const platform::FieldInfo& field, Condition& condition) {
  platform::Console& c = console();
  platform::Keyboard& keyboard = c.keyboard();
  const platform::Settings& settings = runtime().settings();
  const std::string box = context_.toolkit.makebox(10, 9, 13, 70, this->settings().c_popcol);
  c.devpos(13, 10);
  c.devout("[F2 to match fields]     [F3 to scroll current field values]");

  std::optional<std::string> alt;
  const char type = field.type;
  HotKeyFor f2(keyboard, keys::f2, [&](std::string_view, int, std::string_view) {
    alt = pick_same_type(type);
    keyboard.push(keys::enter);
  });
  HotKeyFor f3(keyboard, keys::f3,
               [&](std::string_view, int, std::string_view) { current_value(field); });
  c.setcursor(true);

  c.devpos(11, 10);
  c.devout("VALUE TO COMPARE ");
  c.devpos(12, 10);
  c.devout(type_name(type));

  std::string text;
  platform::Value value;
  std::vector<platform::Get> gets;
  const std::string picture = ed_g_pic(field);
  switch (type) {
    case 'C':
      text.assign(static_cast<std::size_t>(std::min(field.width, 40)), ' ');
      gets.push_back(platform::get_field(11, 28, text, picture, "Q_VALUE"));
      break;
    case 'N':
      value = platform::Value::of_number(0, field.width, field.decimals);
      gets.push_back(platform::get_field(11, 28, value, picture, "Q_VALUE"));
      break;
    case 'D':
      value = platform::Value::of_date(0);
      gets.push_back(platform::get_field(11, 28, value, {}, "Q_VALUE"));
      break;
    default:
      text.assign(1, ' ');
      gets.push_back(platform::get_field(11, 28, text, "!", "Q_VALUE"));
      // A field taken with F2 ends the read whatever the answer.
      gets.back().valid = [&] { return text == "T" || text == "F" || (alt && !alt->empty()); };
      break;
  }
  platform::readmodal(c, settings, runtime().read_state(), gets, "Q_VALUE");
  c.setcursor(false);
  context_.toolkit.unbox(box);
  area();

  if (alt && !alt->empty()) condition.alt_field = *alt;
  switch (type) {
    case 'N':
      condition.value = platform::str_text(value.number, field.width, field.decimals);
      break;
    case 'D':
      condition.value = platform::dtoc(value.day, settings);
      break;
    default:
      condition.value = text;
      break;
  }
}

}  // namespace kaveld::query::detail
