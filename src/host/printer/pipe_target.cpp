/*
 * Runs the command once per card and pipes the card into it. print() gathers bytes until the form
 * feed, spawns the command and hands the card to a Delivery; while state_ is not kCollecting,
 * further calls only advance step() and their byte is dropped. A card goes from kWriting to
 * kExiting and back to kCollecting, or through kEnding when the command has to be ended. Only one
 * command is driven at a time, through child_ and input_; those that outlive their card move to
 * running_, which later calls and the destructor clear.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "host/printer/printer_targets.h"

namespace yule {

namespace {

using Clock = std::chrono::steady_clock;

// How long a command may take to end after its input is closed before we stop waiting for it
// (it may be a viewer that stays open); it then runs on until the end of the run.
constexpr auto kExitWait = std::chrono::seconds(2);

// How a command ended, for the log.
std::string describeEnd(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("was ended by signal ") + strsignal(WTERMSIG(status));
  return "ended";
}

}  // namespace

PipeTarget::PipeTarget(std::string command, PrinterLog log)
    : command_(std::move(command)), log_(std::move(log)), delivery_(std::make_unique<Delivery>()) {}

// Settles the card in hand by its state first, then gathers what still runs and finishes all the
// enders last.
PipeTarget::~PipeTarget() {
  const std::string name = "'" + command_ + "'";
  std::vector<std::unique_ptr<CommandEnder>> enders;
  switch (state_) {
    case State::kCollecting:
      if (!card_.empty()) {
        log_("printer: the run ended in the middle of a card; it was not sent to " + name);
      }
      break;
    case State::kWriting:
      log_("printer: the run ended while " + name + " was taking a card; it was ended");
      closeInput();
      enders.push_back(std::make_unique<CommandEnder>(child_));
      break;
    case State::kExiting: {
      // It has the whole card: it may finish within its time.
      int status = 0;
      // The deadline was set when the input was closed, so only the rest of it is waited for: 1.5
      // s into a 2 s wait, at most about half a second more.
      while (!processEnded(child_, status) && Clock::now() < exitDeadline_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kBusyWaitMs));
      }
      if (!processEnded(child_, status)) running_.push_back(child_);
      break;
    }
    // ender_ already has this command and is finished below.
    case State::kEnding:
      break;
  }
  reapRunning();
  for (pid_t pid : running_) {
    log_("printer: " + name + " was still running at the end and was ended");
    enders.push_back(std::make_unique<CommandEnder>(pid));
  }
  if (ender_) ender_->finish();
  for (auto& ender : enders)
    ender->finish();
}

// Closing the input is what lets the command read an end after the card's last byte. The -1 makes
// a second call do nothing, rather than close a number that may have been reused.
void PipeTarget::closeInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

// The exit status is dropped here, because step() has already counted the card of a command it
// puts in running_.
void PipeTarget::reapRunning() {
  std::vector<pid_t> still;
  for (pid_t pid : running_) {
    int status = 0;
    if (!processEnded(pid, status)) still.push_back(pid);
  }
  running_ = std::move(still);
}

std::uint8_t PipeTarget::print(std::uint8_t byte) {
  reapRunning();
  if (state_ != State::kCollecting) return step();  // the form feed again, while busy
  card_.push_back(byte);
  if (!pageEnds_.feed(byte)) return printer_status::kReady;
  std::vector<std::uint8_t> card = std::move(card_);
  // A moved-from vector has unspecified contents, so it is cleared before the next card.
  card_.clear();
  child_ = spawnCommand(command_.c_str(), input_);
  if (child_ < 0) {
    // state_ is still kCollecting and card_ is empty, so this card is gone and the next byte
    // starts a new one.
    log_("printer: cannot run '" + command_ + "': " + std::strerror(errno));
    return printer_status::kTimeOut;
  }
  delivery_->start(input_, std::move(card), true, busyTimeoutMs_);
  state_ = State::kWriting;
  return step();
}

// A finished stage calls step() again at once, so a change of state does not itself cost a busy
// answer.
std::uint8_t PipeTarget::step() {
  const std::string name = "'" + command_ + "'";
  switch (state_) {
    case State::kCollecting:
      return printer_status::kReady;
    case State::kWriting:
      switch (delivery_->step()) {
        case Delivery::Step::kBusy:
          return printer_status::kBusy;
        case Delivery::Step::kDone:
          closeInput();
          exitDeadline_ =
              Clock::now() + (waitForExit_ ? std::chrono::milliseconds(busyTimeoutMs_) : kExitWait);
          state_ = State::kExiting;
          return step();
        case Delivery::Step::kFailed: {
          const int err = delivery_->error();
          if (err == ETIMEDOUT) {
            // Rounded up to whole seconds: 1500 ms is told as 2 s.
            log_("printer: " + name + " has not read the card for " +
                 std::to_string((busyTimeoutMs_ + 999) / 1000) + " s; it was ended");
            failure_ = printer_status::kTimeOut;
          } else if (err == EPIPE) {
            log_("printer: " + name + " stopped before it had read the whole card");
            failure_ = printer_status::kIoError;
          } else {
            log_("printer: " + name + ": " + std::strerror(err));
            failure_ = statusForWriteError(err);
          }
          // Ended before the failure is answered, so that a card reported as failed never
          // arrives later.
          closeInput();
          ender_ = std::make_unique<CommandEnder>(child_);
          state_ = State::kEnding;
          return step();
        }
      }
      return printer_status::kBusy;
    case State::kExiting: {
      int status = 0;
      // Tested before the deadline, so a command that ended late but before this call is still
      // judged by its exit status.
      if (processEnded(child_, status)) {
        state_ = State::kCollecting;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
          cardDelivered();
          return printer_status::kReady;
        }
        log_("printer: " + name + " " + describeEnd(status));
        return printer_status::kIoError;
      }
      // Past the deadline, waitForExit_ decides: with it the card has failed, without it the card
      // counts and the command runs on.
      if (Clock::now() >= exitDeadline_ && waitForExit_) {
        log_("printer: " + name + " has not ended " +
             std::to_string((busyTimeoutMs_ + 999) / 1000) + " s after its card; it was ended");
        failure_ = printer_status::kTimeOut;
        ender_ = std::make_unique<CommandEnder>(child_);
        state_ = State::kEnding;
        return step();
      }
      if (Clock::now() >= exitDeadline_) {
        running_.push_back(child_);
        state_ = State::kCollecting;
        cardDelivered();  // a viewer, still showing it
        return printer_status::kReady;
      }
      // Keeps a caller that repeats the byte while busy from spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(kBusyWaitMs));
      return printer_status::kBusy;
    }
    case State::kEnding:
      if (!ender_->step()) return printer_status::kBusy;
      ender_.reset();
      state_ = State::kCollecting;
      return failure_;
  }
  return printer_status::kBusy;
}

}  // namespace yule
