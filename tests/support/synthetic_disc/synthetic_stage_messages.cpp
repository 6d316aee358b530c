#include "tests/support/synthetic_disc/synthetic_stage_messages.h"

#include <algorithm>

namespace synthetic::build {

namespace {

// The message commands the disc's handler tables serve, by code.
enum : uint8_t { kPlace = 160, kFrame = 161, kNextLine = 162, kButton = 142, kShut = 138 };
enum : uint8_t { kAnswer = 147, kAnswerCell = 237, kAsk = 150, kGoOn = 255 };

// One message's script, written command by command.
class script {
 public:
  script& put(std::initializer_list<uint8_t> bytes) {
    s_.insert(s_.end(), bytes);
    return *this;
  }
  script& text(const std::string& t) {
    s_.insert(s_.end(), t.begin(), t.end());
    return *this;
  }
  // Window 0 at the stage messages' place, in the bevelled frame.
  script& window() {
    const card_window& w = kStageMessageWindow;
    return put({kPlace, uint8_t(w.x), uint8_t(w.x >> 8), uint8_t(w.y), uint8_t(w.y >> 8),
                uint8_t(w.cols), uint8_t(w.rows), kFrame, kCardFrameStyle,
                uint8_t(kCardFrameMargin)});
  }
  // One line an answer below the text, up and down moving between them;
  // the first selected, and every answer going on behind the question.
  script& ask(const std::vector<std::string>& answers) {
    const uint8_t last = uint8_t(answers.size() - 1);
    for (uint8_t k = 0; k <= last; ++k) {
      const uint8_t up = k ? uint8_t(k - 1) : 0, down = std::min<uint8_t>(uint8_t(k + 1), last);
      put({kNextLine, kAnswer, 0, uint8_t(up << 4 | down), kAnswerCell}).text(answers[k]);
    }
    put({kAsk, 0});
    s_.insert(s_.end(), answers.size(), kGoOn);
    return *this;
  }
  script& shut() { return put({kShut, 0, 0}); }
  const std::vector<uint8_t>& bytes() const { return s_; }

 private:
  std::vector<uint8_t> s_;
};

}  // namespace

std::vector<uint8_t> stage_message_bank(const std::vector<stage_message>& messages) {
  uint32_t count = 0;
  for (const stage_message& m : messages) count = std::max<uint32_t>(count, m.number + 1u);
  std::vector<uint8_t> bank(2 * count, 0);
  auto offset = [&bank](uint32_t number, uint32_t at) {
    bank[2 * number] = uint8_t(at);
    bank[2 * number + 1] = uint8_t(at >> 8);
  };
  auto add = [&bank](const script& s) {
    const uint32_t at = uint32_t(bank.size());
    bank.insert(bank.end(), s.bytes().begin(), s.bytes().end());
    return at;
  };
  const uint32_t empty = add(script().shut());
  for (uint32_t n = 0; n < count; ++n) offset(n, empty);
  for (const stage_message& m : messages) {
    script s;
    s.window().text(m.text);
    if (m.answers.empty())
      s.put({kButton});
    else
      s.ask(m.answers);
    offset(m.number, add(s.shut()));
  }
  return bank;
}

}  // namespace synthetic::build
