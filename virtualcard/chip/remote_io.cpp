// A transfer takes no time, and nor do its retries: the clock divider and the error count change nothing.
#include "virtualcard/chip/remote_io.h"

#include "virtualcard.h"

namespace virtualcard {
namespace {

// The page opens with the slaves' words.
constexpr int kSlaveBytes = kRemoteWords * kWordBytes;
constexpr int kWordsEnd = kRemoteSlaves * kSlaveBytes;
enum ReadRegister { kStatus = 24, kInterruptStatus = 26 };
enum WriteRegister { kDividerAndTypes2 = 24, kControlAndTypes1 = 26, kTypes0AndInterrupt = 28 };

// Bit n of the control word enables slave n.
constexpr int kSetOnBit = 3;
constexpr int kHighByte = 8;
constexpr int kTransferFlag = 12;

// While transfers succeed, the master and slave bits show who takes part; once they fail, who is to blame.
enum StatusBit { kMaster = 2, kSlave = 3, kTransferring = 4 };

}  // namespace

uint16_t RemoteIo::Read(int offset) {
  if (offset < kWordsEnd) return inputs_[offset / kSlaveBytes][offset % kSlaveBytes / kWordBytes];
  if (offset == kStatus) return Status();
  return offset == kInterruptStatus ? flags.Take() : 0;
}

void RemoteIo::Write(int offset, uint16_t value) {
  if (offset < kWordsEnd) {
    outputs_[offset / kSlaveBytes][offset % kSlaveBytes / kWordBytes] = value;
  } else if (offset == kDividerAndTypes2) {
    types_[2] = value >> kHighByte;
  } else if (offset == kControlAndTypes1) {
    control_ = value;
    types_[1] = value >> kHighByte;
  } else if (offset == kTypes0AndInterrupt) {
    types_[0] = static_cast<uint8_t>(value);
    interruptsOnFailure_ = Bit(value, kHighByte);
  }
}

uint32_t RemoteIo::Transfer(const RemoteSlaves& slaves) {
  const int before = std::exchange(failure_, FailureMet(slaves));
  flags.Raise(BitIf(interruptsOnFailure_ && failure_ != before && failure_ != VCARD_REMOTE_SOUND, kTransferFlag));
  if (!Bit(control_, kSetOnBit) || failure_ == VCARD_REMOTE_MASTER) return 0;

  uint32_t edges = 0;
  for (int slave = 0; slave < kRemoteSlaves; ++slave) {
    if (!Bit(control_, slave) || failure_ == VCARD_REMOTE_SLAVE0 + slave) continue;
    for (int word = 0; word < kRemoteWords; ++word) {
      const bool edge = IsSelectedEdge(types_[slave], word, inputs_[slave][word], slaves.inputs[slave][word]);
      edges |= BitIf(edge, slave * kRemoteWords + word);
    }
    inputs_[slave] = slaves.inputs[slave];
    delivered_[slave] = outputs_[slave];
  }
  flags.Raise(edges);
  return edges;
}

// The master does not notice the failure of a slave that it does not talk to.
int RemoteIo::FailureMet(const RemoteSlaves& slaves) const {
  if (!Bit(control_, kSetOnBit)) return VCARD_REMOTE_SOUND;
  const int slave = slaves.failure - VCARD_REMOTE_SLAVE0;
  return InRange(slave, kRemoteSlaves) && !Bit(control_, slave) ? VCARD_REMOTE_SOUND : slaves.failure;
}

uint16_t RemoteIo::Status() const {
  if (!Bit(control_, kSetOnBit)) return 0;
  if (failure_ == VCARD_REMOTE_MASTER) return BitIf(true, kMaster);
  if (failure_ != VCARD_REMOTE_SOUND) return BitIf(true, kSlave) | failure_;
  return BitIf(true, kTransferring) | BitIf(true, kMaster) | BitIf(Field(control_, 0, kRemoteSlaves) != 0, kSlave);
}

}  // namespace virtualcard
