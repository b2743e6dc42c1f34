// A recording stream for tests, as a call, a level meter or a paused
// recorder would open one on the sound server:
//   vorbel-capture-stream SOURCE [peak] [corked]
// "peak" asks for a peak-detect stream (what volume applets open), "corked"
// opens it paused. It prints "recording" once the server has the stream and
// quits at the end of its standard input, or when the server goes.
#include <pulse/pulseaudio.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {
struct Run {
    pa_mainloop* loop = nullptr;
    pa_stream* stream = nullptr;
    std::string source;
    bool peak = false;
    bool corked = false;
};

void onStream(pa_stream* stream, void* data) {
    auto* run = static_cast<Run*>(data);
    switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            std::printf("recording\n");
            std::fflush(stdout);
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            pa_mainloop_quit(run->loop, 1);
            break;
        default:
            break;
    }
}

// Read what arrives so that the server never stalls on us.
void onData(pa_stream* stream, size_t, void*) {
    const void* data = nullptr;
    size_t length = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &length) == 0 &&
           length > 0) {
        pa_stream_drop(stream);
    }
}

void onContext(pa_context* context, void* data) {
    auto* run = static_cast<Run*>(data);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: {
            // A level meter asks for 25 peaks a second, as pavucontrol does.
            const pa_sample_spec spec = run->peak ? pa_sample_spec{PA_SAMPLE_FLOAT32LE, 25, 1}
                                                  : pa_sample_spec{PA_SAMPLE_S16LE, 16000, 1};
            run->stream =
                pa_stream_new(context, run->peak ? "Peak detect" : "test call", &spec, nullptr);
            pa_stream_set_state_callback(run->stream, onStream, run);
            pa_stream_set_read_callback(run->stream, onData, run);
            int flags = PA_STREAM_DONT_MOVE | PA_STREAM_ADJUST_LATENCY;
            if (run->peak) {
                flags |= PA_STREAM_PEAK_DETECT;
            }
            if (run->corked) {
                flags |= PA_STREAM_START_CORKED;
            }
            const pa_buffer_attr attr{uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(-1),
                                      run->peak ? uint32_t(sizeof(float)) : 3200};
            pa_stream_connect_record(run->stream, run->source.c_str(), &attr,
                                     pa_stream_flags_t(flags));
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            pa_mainloop_quit(run->loop, 1);
            break;
        default:
            break;
    }
}

void onInput(pa_mainloop_api* api, pa_io_event*, int fd, pa_io_event_flags_t, void*) {
    char buffer[64];
    if (read(fd, buffer, sizeof buffer) <= 0) {
        api->quit(api, 0);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SOURCE [peak] [corked]\n", argv[0]);
        return 2;
    }
    Run run;
    run.source = argv[1];
    for (int i = 2; i < argc; ++i) {
        run.peak = run.peak || std::strcmp(argv[i], "peak") == 0;
        run.corked = run.corked || std::strcmp(argv[i], "corked") == 0;
    }
    run.loop = pa_mainloop_new();
    pa_mainloop_api* api = pa_mainloop_get_api(run.loop);
    api->io_new(api, STDIN_FILENO, PA_IO_EVENT_INPUT, onInput, nullptr);
    pa_context* context = pa_context_new(api, "vorbel test recorder");
    pa_context_set_state_callback(context, onContext, &run);
    pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    int result = 0;
    pa_mainloop_run(run.loop, &result);
    if (run.stream != nullptr) {
        pa_stream_disconnect(run.stream);
        pa_stream_unref(run.stream);
    }
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(run.loop);
    return result;
}
