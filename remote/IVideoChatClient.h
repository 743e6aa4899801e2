#pragma once
// The video-chat clients as the cast controller drives them: at a join LoadEngine, Join,
// OnSceneLoaded; at a leave Leave, UnloadEngine; EnableVideo when the app is paused or resumed.
// A client is no behaviour: the controller owns it (one per App) from the join to the leave.

#include <string>

class IVideoChatClient {
 public:
  virtual ~IVideoChatClient();

  // Joins the channel in the client's role; the engine reports the arrival later.
  virtual void Join(const std::string& channel) = 0;
  // Leaves the channel, stops the engine's raw-video observer and ends what the client itself
  // started (sharing, its listeners).
  virtual void Leave() = 0;
  // Gets or creates the App's RTC engine for `appId` and keeps it.
  virtual void LoadEngine(const std::string& appId) = 0;
  // Destroys the App's RTC engine and forgets it.
  virtual void UnloadEngine() = 0;
  // Sets up the client's screen once joined: video surfaces, and the role's own nodes and streams.
  virtual void OnSceneLoaded() = 0;
  // True turns the engine's video off, false on.
  virtual void EnableVideo(bool pauseVideo) = 0;
};
