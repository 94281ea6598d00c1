/*
 * Reads a camera's stream through FFmpeg and turns its video into pictures that another thread can
 * paint. Open builds the demuxer and decoder; repeated ReadFrame calls then carry one packet at a
 * time through DecodePacket, TakeFrame and StoreFrame, with a yadif filter graph in between when a
 * field order is set. The FFmpeg objects have no lock, so Open, ReadFrame and Close must not
 * overlap. Only the latest picture and its count are shared, under the frame mutex. Close can be
 * repeated and leaves that picture in place, so Draw can still show it afterwards.
 */
#include "DrawingD2D/WindowsElements/Camera/CameraCapture.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "DrawingD2D/D2DBitmap.h"
#include "DrawingLib/IRenderer.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing::Windows {

namespace {

constexpr uint8_t UsingUDP = 0;
constexpr uint8_t UsingTCP = 1;
constexpr uint8_t TunnelingOverHTTP = 2;
constexpr uint8_t TopFieldFirst = 1;
constexpr uint8_t BottomFieldFirst = 2;
// Microseconds: FFmpeg 5 names the socket time-out of RTSP "timeout" (it was "stimeout").
constexpr const char* SocketTimeout = "1000000";

// FFmpeg's own lines name the address they work on: the user part is left out before they are written.
void WriteLogLine(void* object, int level, const char* format, va_list arguments)
{
    // FFmpeg's default callback does this level check itself; a callback that replaces it has to
    // do the same, or every debug line would be written.
    if (level > av_log_get_level())
        return;
    // FFmpeg may build one line out of several calls. This remembers, for each thread, whether the
    // next piece starts a line and so needs the prefix.
    thread_local int printPrefix = 1;
    char line[1024];
    va_list copy;
    va_copy(copy, arguments);
    av_log_format_line2(object, level, format, copy, line, sizeof line, &printPrefix);
    va_end(copy);
    std::fputs(CameraCapture::HideCredentials(line).c_str(), stderr);
}

// FFmpeg keeps a single log callback for the whole process, so the first capture installs it and
// later ones find it in place.
void InstallLogFilter()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(&WriteLogLine); });
}

// Tells where the host part of an address stops. Quotes and white space count too, because the
// text may be a log line with an address somewhere inside it.
bool EndsAuthority(char c)
{
    return c == '/' || c == '?' || c == '#' || c == '\'' || c == '"' || c == ' ' || c == '\t' || c == '\r' ||
           c == '\n';
}

} // namespace

// The capture only borrows the stop flag, which must outlive it; null means that nothing
// interrupts its reads.
std::unique_ptr<ICameraCapture> CreateCameraCapture(const std::atomic<bool>* stopFlag)
{
    return std::make_unique<CameraCapture>(stopFlag);
}

CameraCapture::CameraCapture(const std::atomic<bool>* stopFlag) : _stopFlag(stopFlag)
{
    InstallLogFilter();
}

CameraCapture::~CameraCapture()
{
    Close();
}

std::string CameraCapture::HideCredentials(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (;;) {
        const size_t scheme = text.find("://", from);
        if (scheme == std::string_view::npos)
            break;
        const size_t authority = scheme + 3;
        size_t end = authority;
        while (end < text.size() && !EndsAuthority(text[end]))
            ++end;
        // The last '@' is taken, so a password that itself holds an '@' is dropped whole.
        const size_t at = text.substr(authority, end - authority).rfind('@');
        out.append(text.substr(from, authority - from));
        from = at == std::string_view::npos ? authority : authority + at + 1;
    }
    out.append(text.substr(from));
    return out;
}

// A result of 1 makes the blocking FFmpeg call that polled give up with an error, which Open or
// ReadFrame then reports as false.
int CameraCapture::InterruptCallback(void* context)
{
    const std::atomic<bool>* stop = static_cast<CameraCapture*>(context)->_stopFlag;
    return stop != nullptr && stop->load() ? 1 : 0;
}

// Returns false at the first step that fails and frees nothing itself beyond the options: what was
// built so far stays in the members until Close, which the next Open and the destructor both call.
bool CameraCapture::Open(const std::string& playingAddress, uint8_t streamingMode, uint8_t deinterlaceType)
{
    Close();
    AVDictionary* options = nullptr;
    if (streamingMode == UsingUDP || streamingMode == UsingTCP)
        av_dict_set(&options, "rtsp_transport", "tcp", 0);
    else if (streamingMode == TunnelingOverHTTP)
        av_dict_set(&options, "rtsp_transport", "http", 0);
    if (streamingMode <= TunnelingOverHTTP)
        av_dict_set(&options, "timeout", SocketTimeout, 0);
    // The filter graph is not compared with this type when it is reused. That works because the
    // Close above has already freed any graph built for the previous type.
    _deinterlaceType = deinterlaceType;

    _formatContext = avformat_alloc_context();
    if (_formatContext == nullptr) {
        av_dict_free(&options);
        return false;
    }
    // A stop must not wait for a read that hangs: the network calls poll this while they wait.
    _formatContext->interrupt_callback = {&CameraCapture::InterruptCallback, this};
    // On failure FFmpeg frees the context and sets the pointer to null, so Close has nothing left
    // to free twice. Options it did not use stay in the dictionary, which therefore has to be
    // freed on both outcomes.
    const int opened = avformat_open_input(&_formatContext, playingAddress.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        std::fprintf(stderr, "Cannot open input file '%s'\n", HideCredentials(playingAddress).c_str());
        return false;
    }
    if (avformat_find_stream_info(_formatContext, nullptr) < 0) {
        std::fprintf(stderr, "Cannot find input stream information.\n");
        return false;
    }
    const AVCodec* decoder = nullptr;
    // Asking for the decoder as well makes a stream without a usable one count as not found, so
    // the decoder is set whenever the index is not negative.
    const int index = av_find_best_stream(_formatContext, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0) {
        std::fprintf(stderr, "Cannot find a video stream in the input file\n");
        return false;
    }
    _videoStreamIndex = index;
    _videoStream = _formatContext->streams[index];
    _decoder = decoder;
    _codecContext = avcodec_alloc_context3(_decoder);
    if (_codecContext == nullptr)
        return false;
    if (avcodec_parameters_to_context(_codecContext, _videoStream->codecpar) < 0)
        return false;
    if (avcodec_open2(_codecContext, _decoder, nullptr) < 0) {
        std::fprintf(stderr, "Failed to open codec for stream #%u\n", static_cast<unsigned>(index));
        return false;
    }
    return true;
}

// Handles one packet, which may yield no picture or several. False means the end of the stream, a
// read error, an interrupted read or a decoding error; a packet of another stream, such as sound,
// is skipped and still gives true.
bool CameraCapture::ReadFrame()
{
    if (_formatContext == nullptr || _codecContext == nullptr)
        return false;
    if (_packet == nullptr && (_packet = av_packet_alloc()) == nullptr)
        return false;
    const int read = av_read_frame(_formatContext, _packet);
    if (read < 0)
        return false;
    const int32_t result = _packet->stream_index == _videoStreamIndex ? DecodePacket(_codecContext, _packet) : read;
    // The packet object is reused by the next call; only its data is released here.
    av_packet_unref(_packet);
    return result >= 0;
}

int32_t CameraCapture::DecodePacket(AVCodecContext* codecContext, AVPacket* packet)
{
    int32_t result = avcodec_send_packet(codecContext, packet);
    if (result < 0) {
        std::fprintf(stderr, "Error during decoding\n");
        return result;
    }
    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr) {
        std::fprintf(stderr, "Can not alloc frame\n");
        return AVERROR(ENOMEM);
    }
    for (;;) {
        result = avcodec_receive_frame(codecContext, frame);
        // The decoder wants another packet or has been drained: the normal way out of the loop,
        // not an error.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            result = 0;
            break;
        }
        if (result < 0) {
            std::fprintf(stderr, "Error while decoding\n");
            break;
        }
        result = TakeFrame(frame);
        av_frame_unref(frame);
        if (result < 0)
            break;
    }
    av_frame_free(&frame);
    return result;
}

// Without a field order the frame goes straight to StoreFrame. Otherwise it passes through the
// filter graph, and whatever the graph has ready is stored.
int32_t CameraCapture::TakeFrame(AVFrame* frame)
{
    if (_deinterlaceType != TopFieldFirst && _deinterlaceType != BottomFieldFirst) {
        StoreFrame(frame);
        return 0;
    }
    if (!ConfigureDeinterlacer(frame))
        return AVERROR(EINVAL);
    // With this flag the graph takes its own reference, so the frame remains the caller's and
    // DecodePacket can unref it afterwards.
    int32_t result = av_buffersrc_add_frame_flags(_filterSource, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (result < 0)
        return result;
    AVFrame* out = av_frame_alloc();
    if (out == nullptr)
        return AVERROR(ENOMEM);
    // The deinterlacer holds a frame back until it has seen the next one.
    while ((result = av_buffersink_get_frame(_filterSink, out)) >= 0) {
        StoreFrame(out);
        av_frame_unref(out);
    }
    av_frame_free(&out);
    // An empty sink only means that the graph needs more input, so it counts as success.
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
}

// Keeps the graph while size and pixel format stay the same and builds a new one when either
// changes, since a buffer source is set up for one input format. A frame the old graph was still
// holding back is lost with it.
bool CameraCapture::ConfigureDeinterlacer(const AVFrame* frame)
{
    if (_filterGraph != nullptr && frame->width == _filterWidth && frame->height == _filterHeight &&
        frame->format == _filterFormat)
        return true;
    FreeDeinterlacer();
    _filterGraph = avfilter_graph_alloc();
    if (_filterGraph == nullptr)
        return false;
    const AVRational timeBase = _videoStream != nullptr ? _videoStream->time_base : AVRational{1, 90000};
    char sourceArguments[256];
    std::snprintf(sourceArguments, sizeof sourceArguments, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=1/1",
                  frame->width, frame->height, frame->format, timeBase.num, timeBase.den);
    // Every frame is taken as interlaced in the field order the feed names, whatever its flags say.
    const char* deinterlacer = _deinterlaceType == TopFieldFirst ? "mode=send_frame:parity=tff:deint=all"
                                                                 : "mode=send_frame:parity=bff:deint=all";
    AVFilterContext* yadif = nullptr;
    if (avfilter_graph_create_filter(&_filterSource, avfilter_get_by_name("buffer"), "in", sourceArguments, nullptr,
                                     _filterGraph) < 0 ||
        avfilter_graph_create_filter(&yadif, avfilter_get_by_name("yadif"), "deinterlace", deinterlacer, nullptr,
                                     _filterGraph) < 0 ||
        avfilter_graph_create_filter(&_filterSink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     _filterGraph) < 0 ||
        avfilter_link(_filterSource, 0, yadif, 0) < 0 || avfilter_link(yadif, 0, _filterSink, 0) < 0 ||
        avfilter_graph_config(_filterGraph, nullptr) < 0) {
        FreeDeinterlacer();
        return false;
    }
    // Recorded only once the whole graph is configured. After a failure the graph is null, so the
    // next frame tries to build it again.
    _filterWidth = frame->width;
    _filterHeight = frame->height;
    _filterFormat = frame->format;
    return true;
}

// The source and sink belong to the graph and are freed with it, so their pointers must be cleared
// here.
void CameraCapture::FreeDeinterlacer()
{
    avfilter_graph_free(&_filterGraph);
    _filterSource = nullptr;
    _filterSink = nullptr;
    _filterWidth = _filterHeight = 0;
    _filterFormat = -1;
}

void CameraCapture::StoreFrame(const AVFrame* frame)
{
    if (frame->width <= 0 || frame->height <= 0)
        return;
    // Reuses the scaler while size and format match and replaces it otherwise. Source and target
    // have the same size, so only the pixel format is converted.
    _scaler = sws_getCachedContext(_scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                   nullptr);
    if (_scaler == nullptr)
        return;
    // BGRA bytes with alpha 255 are this layout on a little-endian machine.
    QImage picture(frame->width, frame->height, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    // The picture is packed in a single plane, so only the first pointer and stride are used.
    uint8_t* target[4] = {picture.bits(), nullptr, nullptr, nullptr};
    const int targetStride[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
    sws_scale(_scaler, frame->data, frame->linesize, 0, frame->height, target, targetStride);
    // The conversion ran before the lock, so a painter waits only for a swap. Each frame gets a
    // new picture, so a copy handed out earlier is never written to. The lock is released before
    // the old picture, now in the local variable, is destroyed.
    const std::lock_guard<std::mutex> lock(_frameMutex);
    _latestFrame.swap(picture);
    ++_frameCount;
}

// Also cleans up after an Open that stopped halfway, as the FFmpeg free functions used here accept
// null.
void CameraCapture::Close()
{
    if (_packet != nullptr) {
        _packet->data = nullptr;
        _packet->size = 0;
        av_packet_free(&_packet);
    }
    avcodec_free_context(&_codecContext);
    avformat_close_input(&_formatContext);
    FreeDeinterlacer();
    sws_freeContext(_scaler);
    _scaler = nullptr;
    // The stream belonged to the format context closed above, so this pointer would dangle.
    _videoStream = nullptr;
    _decoder = nullptr;
    _videoStreamIndex = -1;
}

void CameraCapture::Draw(IRenderer* renderer, float x, float y, float width, float height)
{
    QImage picture;
    {
        // Copying a QImage only shares its pixels, so the lock is held briefly and the drawing
        // itself runs without it.
        const std::lock_guard<std::mutex> lock(_frameMutex);
        picture = _latestFrame;
    }
    if (picture.isNull() || renderer == nullptr)
        return;
    // The image shares the picture's pixels: nothing is converted or copied per paint.
    const RefCountedPtr<IImage> image(new D2DBitmap({picture}), adoptRef);
    renderer->DrawImage(image.Get(), Rect{x, y, width, height}, 1.0f);
}

QImage CameraCapture::GetLatestFrame() const
{
    const std::lock_guard<std::mutex> lock(_frameMutex);
    return _latestFrame;
}

// Rises by one with each stored picture, so a caller can notice a new one by comparing two values.
uint64_t CameraCapture::GetFrameCount() const
{
    const std::lock_guard<std::mutex> lock(_frameMutex);
    return _frameCount;
}

} // namespace Drawing::Windows
