#include "desktop/token.h"

#include <string>

namespace desktop {

Token read_key_token(base::Keyboard& keyboard) {
  std::string key = keyboard.poll_key();
  if (key.empty()) return Token::none;
  if (base::key::is_extended(key)) {
    switch (key[1]) {
      case base::key::kUp:
        return Token::up;
      case base::key::kDown:
        return Token::down;
      case base::key::kLeft:
        return Token::left;
      case base::key::kRight:
        return Token::right;
      default:
        return Token::none;
    }
  }
  switch (key[0]) {
    case base::key::kEnter:
      return Token::enter;
    case base::key::kEscape:
    case 'x':
    case 'X':
      return Token::exit;
    case 'h':
    case 'H':
      return Token::help;
    case 's':
    case 'S':
      return Token::setup;
    case 'p':
    case 'P':
      return Token::print;
    case 'o':
    case 'O':
      return Token::show;
    case 'e':
    case 'E':
      return Token::shell;
    default:
      return Token::none;
  }
}

}  // namespace desktop
