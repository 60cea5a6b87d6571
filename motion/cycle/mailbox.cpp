#include "motion/cycle/mailbox.h"

#include <optional>

#include "motion/core/system.h"
#include "motion/cycle/wait.h"

namespace motion {
namespace {

// It lives on its poster's stack, as does what the request points to, so it leaves the line before the poster returns.
struct Posting {
  const CardRequest& request;
  std::optional<int> result{};
  Posting* next = nullptr;
};

// The head of the line of waiting posters. Written by them and by the tick; guarded by the system lock.
constinit Posting* gOldest = nullptr;

// The link that points to a posting; for null, the end of the line.
Posting*& LinkTo(const Posting* posting) {
  Posting** link = &gOldest;
  while (*link != posting) link = &(*link)->next;
  return *link;
}

// Takes the oldest posting out of the line.
Posting* LatchCardRequest() {
  Posting* const posting = gOldest;
  if (posting) gOldest = posting->next;
  return posting;
}

}  // namespace

int PostCardRequest(const CardRequest& request) {
  if (!IsSystemRunning()) return KOR_ERR_NOT_RUNNING;
  Posting posting{request};
  LinkTo(nullptr) = &posting;
  if (WaitForTick([&] { return posting.result.has_value(); })) return *posting.result;
  LinkTo(&posting) = posting.next;
  return IsSystemRunning() ? KOR_ERR_TIMEOUT : KOR_ERR_NOT_RUNNING;
}

void RunCardRequest() {
  while (Posting* const posting = LatchCardRequest()) {
    posting->result = IsSimulation() ? KOR_OK : RunAtOnce(posting->request);
  }
}

}  // namespace motion
