#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Drawing {
class IRenderer;
}

namespace Drawing::Windows {

// One attempt at a camera stream: opened, read and closed on the stream's worker thread, drawn on the GUI
// thread while the worker reads. Open and ReadFrame block at most about a second after the stop flag given
// at creation is set or the network falls silent.
class ICameraCapture {
public:
    virtual ~ICameraCapture() = default;
    // The playing address with user name and password; a StreamingMode and a DeinterlaceType value.
    virtual bool Open(const std::string& playingAddress, uint8_t streamingMode, uint8_t deinterlaceType) = 0;
    // Reads one packet and decodes it when it is video; false on a network or decoder failure or the end of
    // the stream.
    virtual bool ReadFrame() = 0;
    // Frees what the stream holds; the destructor calls it.
    virtual void Close() = 0;
    // The latest picture stretched to the rectangle; nothing before the first frame.
    virtual void Draw(IRenderer* renderer, float x, float y, float width, float height) = 0;
};

// A capture decoding in software; stopFlag (not owned, may be null) interrupts a blocking network call.
std::unique_ptr<ICameraCapture> CreateCameraCapture(const std::atomic<bool>* stopFlag);

} // namespace Drawing::Windows
