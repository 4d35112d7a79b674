/*
 * Opens the outputs a run asked for and passes its sound, pictures and events on to them. Open
 * checks all paths against each other first, then opens frames, WAV, events and video in turn and
 * stops at the first problem. The Take methods skip outputs that are not open and keep the first
 * write error of the frames and the WAV, which Error reports while the run goes on. Close finishes
 * every output, whatever failed before.
 */
#include "host/zwermvonk/demo_outputs.h"

#include <filesystem>
#include <system_error>

#include "demo/data_files.h"
#include "host/common/closing_screen.h"
#include "host/files/output_file.h"
#include "host/recording/frame_files.h"
#include "host/terminal/progress_line.h"

namespace host {
namespace {

constexpr const char* kFramePrefix = "frame_";

// A frame's picture, at the size of its mode.
RgbView FramePicture(const platform::Frame& frame) { return {frame.rgb.data(), frame.width, frame.height}; }

}  // namespace

std::string DemoOutputs::Open(const DemoOptions& options, platform::Machine& machine) {
  for (const char* data : kDataFileNames) {
    files_.AddInput("the data file", (std::filesystem::path(options.data_directory) / data).string());
  }
  if (!options.frames_directory.empty()) files_.AddOutput("--frames", options.frames_directory);
  if (!options.wav_file.empty()) files_.AddOutput("--wav", options.wav_file);
  if (!options.events_file.empty()) files_.AddOutput("--events", options.events_file);
  if (!options.record_file.empty()) files_.AddOutput("--record", options.record_file);
  // Checked before anything is created, so a clash leaves no new folder or file behind.
  if (std::string clash = files_.Clash(); !clash.empty()) return clash;
  if (!options.frames_directory.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.frames_directory, error);
    if (error) return "cannot create " + options.frames_directory + ": " + error.message();
    if (std::string problem = CheckOutputFolder(options.frames_directory); !problem.empty()) return problem;
    // A folder holds one run's frames, as --dump keeps to an empty folder.
    if (!options.force && !FrameFileNumbers(options.frames_directory, kFramePrefix).empty()) {
      return "--frames " + options.frames_directory +
             " holds the frame files of an earlier run (--force replaces them)";
    }
    frames_directory_ = options.frames_directory;
    frames_.emplace(options.frames_directory, kFramePrefix, AvailableProcessors());
  }
  if (!options.wav_file.empty()) {
    if (machine.Gf1() == nullptr) return "--wav needs a sound card in the machine";
    // The card plays at the rate its active voices give; the player keeps 14 (44100 Hz).
    const int rate = static_cast<int>(machine.Gf1()->OutputRateHz());
    if (std::string error = wav_.Open(options.wav_file, SoundFileFormat::kWav, rate, 2); !error.empty()) {
      return error;
    }
  }
  if (!options.events_file.empty()) {
    if (std::string error = events_.Open(options.events_file); !error.empty()) return error;
    // The sink holds this object's address, so the object must stay in place for as long as the
    // machine can send events.
    machine.SetEventSink(
        [this](platform::Picoseconds time, std::string_view fields) { events_.Write(time, fields); });
  }
  if (!options.record_file.empty()) return OpenRecording(options.record_file, options.record_size, machine);
  return {};
}

std::string DemoOutputs::OpenStandInRecording(const RecordSize& size, platform::Machine& machine) {
  // The name is claimed when the video is complete, after every other output
  // is closed: a file that has it by then (another run's, or an output of
  // this one) keeps it.
  return OpenRecording(kStandInRecordingName, size, machine, OutputNaming::kFirstFreeName);
}

std::string DemoOutputs::OpenRecording(const std::string& path, const RecordSize& size,
                                       platform::Machine& machine, OutputNaming naming) {
  if (machine.Gf1() == nullptr) return "--record needs a sound card in the machine";
  VideoSettings settings;
  settings.width = size.width;
  settings.height = size.height;
  settings.frame_rate = VgaFrameRate();
  settings.sample_rate_hz = static_cast<int>(machine.Gf1()->OutputRateHz());
  // A path whose ending names no known container is recorded as MP4.
  settings.container = ContainerForPath(path).value_or(VideoContainer::kMp4);
  return video_.Open(path, settings, naming);
}

void DemoOutputs::TakeSound(const int16_t* interleaved_stereo, size_t frames) {
  if (frames == 0) return;
  // After a failed write the WAV gets no more sound, so the first error is kept and not
  // overwritten by a later one.
  if (wav_.IsOpen() && wav_error_.empty()) wav_error_ = wav_.Write(interleaved_stereo, frames);
  if (video_.IsOpen()) video_.AddSound(interleaved_stereo, frames);
}

void DemoOutputs::TakeFrame(const platform::Frame& frame) {
  if (video_.IsOpen()) video_.AddPicture(FramePicture(frame));
  // The frame's own number goes along with the picture. As with the WAV, the first error ends the
  // writing of frames.
  if (frames_ && frames_error_.empty()) frames_error_ = frames_->Add(frame.number, FramePicture(frame));
}

void DemoOutputs::TakeClosingScreen(const platform::Frame& frame) {
  // The closing screen is first taken as an ordinary frame, so the frame files get it once; only
  // the video holds it longer.
  TakeFrame(frame);
  if (video_.IsOpen()) video_.HoldLastPicture(FramePicture(frame), kClosingScreenHold);
}

// With several failures the order here decides which is told: frames, WAV, events, then video.
std::string DemoOutputs::Error() const {
  if (!frames_error_.empty()) return frames_error_;
  if (frames_) {
    if (std::string error = frames_->Error(); !error.empty()) return error;
  }
  if (!wav_error_.empty()) return wav_error_;
  if (!events_.Error().empty()) return events_.Error();
  return video_.Error();
}

std::string DemoOutputs::Written() const {
  std::string text;
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " | ") + part; };
  if (frames_) add(std::to_string(frames_->FilesWritten()) + " frames");
  if (wav_.IsOpen()) add("WAV " + ByteCount(wav_.FileBytes()));
  if (video_.IsOpen()) add("video " + ByteCount(video_.FileBytes()));
  return text;
}

std::string DemoOutputs::Close() {
  // Read before closing, so an error from the run itself is told rather than one that closing
  // adds.
  std::string error = Error();
  if (frames_) {
    // Finish stands in the first part of the if, so it runs even when an error is already known;
    // the condition only decides whether its message is kept. The closes below work the same way.
    // With a WAV error from the run and a failing video close, all outputs are closed and the WAV
    // error is returned.
    if (std::string frames_error = frames_->Finish(); error.empty()) error = frames_error;
    // An earlier run's frames past this one's last go, so the folder holds one run.
    if (std::string removed =
            RemoveFrameFilesAfter(frames_directory_, kFramePrefix, frames_->LastNumberWritten());
        error.empty()) {
      error = removed;
    }
  }
  if (std::string wav_error = wav_.Close(); error.empty()) error = wav_error;
  if (std::string events_error = events_.Close(); error.empty()) error = events_error;
  if (std::string video_error = video_.Close(); error.empty()) error = video_error;
  return error;
}

}  // namespace host
