#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include <QImage>

#include "DrawingD2D/WindowsElements/Camera/ICameraCapture.h"

struct AVCodec;
struct AVCodecContext;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace Drawing::Windows {

// Opens a camera stream with FFmpeg and decodes it in software: every decoded frame is deinterlaced when
// the stream says it is interlaced, turned once into a BGRA picture at the decoded size (following size
// changes) and kept as the latest picture, which Draw hands to the renderer without converting it again.
class CameraCapture final : public ICameraCapture {
public:
    explicit CameraCapture(const std::atomic<bool>* stopFlag);
    ~CameraCapture() override;
    CameraCapture(const CameraCapture&) = delete;
    CameraCapture& operator=(const CameraCapture&) = delete;

    bool Open(const std::string& playingAddress, uint8_t streamingMode, uint8_t deinterlaceType) override;
    bool ReadFrame() override;
    void Close() override;
    void Draw(IRenderer* renderer, float x, float y, float width, float height) override;

    // The latest picture (null before the first) and the number of pictures made so far; any thread.
    QImage GetLatestFrame() const;
    uint64_t GetFrameCount() const;

    // The text with the user part ("user:password@") of every address in it left out.
    static std::string HideCredentials(std::string_view text);

private:
    static int InterruptCallback(void* context);
    int32_t DecodePacket(AVCodecContext* codecContext, AVPacket* packet);
    // Pushes a decoded frame through the deinterlacer, when one is wanted, and stores the result.
    int32_t TakeFrame(AVFrame* frame);
    bool ConfigureDeinterlacer(const AVFrame* frame);
    void FreeDeinterlacer();
    void StoreFrame(const AVFrame* frame);

    const std::atomic<bool>* _stopFlag;
    uint8_t _deinterlaceType = 0;
    AVFormatContext* _formatContext = nullptr;
    AVStream* _videoStream = nullptr;
    AVCodecContext* _codecContext = nullptr;
    const AVCodec* _decoder = nullptr;
    int32_t _videoStreamIndex = -1;
    AVPacket* _packet = nullptr;
    SwsContext* _scaler = nullptr;
    AVFilterGraph* _filterGraph = nullptr;
    AVFilterContext* _filterSource = nullptr;
    AVFilterContext* _filterSink = nullptr;
    // The input the deinterlacer was built for: a change of size or format rebuilds it.
    int _filterWidth = 0;
    int _filterHeight = 0;
    int _filterFormat = -1;

    // Guards the latest picture, which the worker replaces while the GUI thread draws it.
    mutable std::mutex _frameMutex;
    QImage _latestFrame;
    uint64_t _frameCount = 0;
};

} // namespace Drawing::Windows
