#pragma once
// The in-process RTC service: channels between the Apps (phones) of one process, scoped by App ID
// and channel name. User ids are assigned uniquely across the service, from 1 up. Every delivery
// can be held back by a delay, and video frames (only they: data streams stay reliable) can be
// lost, each frame to each receiver with the given chance; the losses come from a seeded
// generator, so a test sees the same ones every run. Safe to call from several threads.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/rtc/rtc_service.h"

namespace platform {

struct InProcessServiceOptions {
  // Seconds every delivery takes.
  double delay = 0.0;
  // The chance, from 0 to 1, that a video frame does not reach a receiver.
  double video_loss = 0.0;
  std::uint32_t seed = 1;
  // Seconds, for the delay; the steady clock when empty. Tests give their time line.
  std::function<double()> clock;
};

class InProcessService final : public RtcService {
 public:
  explicit InProcessService(InProcessServiceOptions options = {});
  ~InProcessService() override;

  // The service of this process that Apps use unless told otherwise (the "in_process" setting).
  static std::shared_ptr<InProcessService> process_wide();

  void set_delay(double seconds);
  // Failure outside 0 to 1.
  void set_video_loss(double chance);

  std::string name() const override { return "in-process service"; }
  double now() const override;
  std::unique_ptr<RtcMembership> join(RtcJoinRequest request) override;

  // Members of a channel, seen or not.
  int members(const std::string& app_id, const std::string& channel) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
