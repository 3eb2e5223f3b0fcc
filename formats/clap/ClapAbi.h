/* Our own definition of the CLAP 1.x binary interface: the structs, function
 * tables, identifiers and constants a stereo effect with parameters, MIDI,
 * state, presets and an embedded editor meets. Plain C (natural alignment,
 * no packing), so the same header serves the plug-in, the test host and the
 * compile-time layout check; the layouts are the same on Linux x86_64 and
 * Windows x64. */
#ifndef TYX_CLAP_ABI_H
#define TYX_CLAP_ABI_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- conventions ---- */
typedef uint32_t clap_id;
/* The largest 32-bit value means "no id", so a parameter, port or timer must not be given it.
   in_place_pair uses it to say that a port has no partner. */
#define CLAP_INVALID_ID UINT32_MAX
/* This size and the path size below set the length of char arrays inside the structs, so they are
   part of the binary layout: a change would move the fields that follow such an array. A name
   holds at most 255 bytes plus its terminating zero. */
#define CLAP_NAME_SIZE 256
#define CLAP_PATH_SIZE 1024

#if defined(_WIN32)
/* This is GNU attribute syntax, so the Windows build needs a compiler that accepts it, such as GCC
   or Clang. */
#define CLAP_EXPORT __attribute__((dllexport))
#else
/* Keeps the marked symbol visible when the library is built with -fvisibility=hidden; without it
   the host could not look the symbol up by name. */
#define CLAP_EXPORT __attribute__((visibility("default")))
#endif

/* Three 32-bit fields make 12 bytes with 4-byte alignment. Where a pointer follows, as in
   clap_host, 4 bytes of padding put that pointer at offset 16. */
typedef struct clap_version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
} clap_version_t;

/* A braced list, so it can initialise a clap_version but cannot stand on the right of a plain C
   assignment. */
#define CLAP_VERSION_INIT                                                                                              \
    {                                                                                                                  \
        1, 2, 10                                                                                                       \
    }

/* ---- identifiers ---- */
#define CLAP_PLUGIN_FACTORY_ID "clap.plugin-factory"
/* The two spellings name the same factory, the second being the one older hosts ask for.
   Identifiers are matched by their characters with strcmp, since the host's string lives at
   another address than ours. */
#define CLAP_PRESET_DISCOVERY_FACTORY_ID "clap.preset-discovery-factory/2"
#define CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT "clap.preset-discovery-factory/draft-2"
#define CLAP_EXT_AUDIO_PORTS "clap.audio-ports"
#define CLAP_EXT_NOTE_PORTS "clap.note-ports"
#define CLAP_EXT_PARAMS "clap.params"
#define CLAP_EXT_STATE "clap.state"
#define CLAP_EXT_LATENCY "clap.latency"
#define CLAP_EXT_TAIL "clap.tail"
#define CLAP_EXT_GUI "clap.gui"
#define CLAP_EXT_TIMER_SUPPORT "clap.timer-support"
#define CLAP_EXT_POSIX_FD_SUPPORT "clap.posix-fd-support"
#define CLAP_EXT_THREAD_CHECK "clap.thread-check"
#define CLAP_EXT_LOG "clap.log"
#define CLAP_EXT_RENDER "clap.render"
#define CLAP_EXT_PRESET_LOAD "clap.preset-load/2"
#define CLAP_EXT_PRESET_LOAD_COMPAT "clap.preset-load.draft/2"
#define CLAP_EXT_AUDIO_PORTS_CONFIG "clap.audio-ports-config"
#define CLAP_EXT_VOICE_INFO "clap.voice-info"
#define CLAP_PORT_MONO "mono"
#define CLAP_PORT_STEREO "stereo"
/* These strings go into clap_window.api, where they decide which member of the union is valid. */
#define CLAP_WINDOW_API_X11 "x11"
#define CLAP_WINDOW_API_WIN32 "win32"

/* ---- events ---- */
typedef struct clap_event_header {
    uint32_t size; /* the whole event, header included */
    uint32_t time; /* frames from the block's start */
    /* The space gives the type its meaning, so it has to be checked before the type: type 5 is a
       parameter value in the core space, and may be something else in another. */
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
} clap_event_header_t;

#define CLAP_CORE_EVENT_SPACE_ID 0
/* Independent bits for the header's flags field, to be tested with a mask. */
enum {
    CLAP_EVENT_IS_LIVE = 1 << 0,
    CLAP_EVENT_DONT_RECORD = 1 << 1,
};
/* Consecutive numbers, not bits, so they are compared for equality. Once the space and the type
   match, the header pointer may be cast to the full event struct, whose first member is the
   header. */
enum {
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

/* The three 16-bit fields end at offset 26, and 6 bytes of padding bring velocity to 32, which
   makes the event 40 bytes long. */
typedef struct clap_event_note {
    clap_event_header_t header;
    /* In this and the other addressing fields, -1 stands for a wildcard or an unspecified value,
       which is why they are signed. */
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double velocity;
} clap_event_note_t;

typedef struct clap_event_note_expression {
    clap_event_header_t header;
    int32_t expression_id;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
} clap_event_note_expression_t;

/* The 4-byte id is followed by 4 bytes of padding so that cookie lands at offset 24; value is at
   48 and the whole is 56 bytes. */
typedef struct clap_event_param_value {
    clap_event_header_t header;
    clap_id param_id;
    /* The pointer the plug-in gave in clap_param_info, handed back to save a lookup by id. It may
       be null, and then param_id has to be used. */
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
} clap_event_param_value_t;

/* Has the same layout as the value event, but amount is an offset on top of the parameter's value
   and does not replace it. With a value of 0.5 and an amount of 0.2 the sound follows 0.7, while
   the stored value stays 0.5. */
typedef struct clap_event_param_mod {
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double amount;
} clap_event_param_mod_t;

/* Begin and end share this struct and differ in header.type alone. */
typedef struct clap_event_param_gesture {
    clap_event_header_t header;
    clap_id param_id;
} clap_event_param_gesture_t;

/* Both time types are fixed-point numbers with 31 fractional bits, not counts of whole beats or
   seconds. */
typedef int64_t clap_beattime;
typedef int64_t clap_sectime;
/* Multiply by the factor to store and divide to read: 1.5 beats is 1.5 * 2147483648 = 3221225472.
   The LL suffix matters, because 1 << 31 does not fit a 32-bit int. */
#define CLAP_BEATTIME_FACTOR (1LL << 31)
#define CLAP_SECTIME_FACTOR (1LL << 31)
/* The four HAS bits tell which transport fields are meaningful, so tempo, for instance, must not
   be read unless its bit is set. The remaining bits are states of the playback itself. */
enum {
    CLAP_TRANSPORT_HAS_TEMPO = 1 << 0,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1 << 1,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1 << 3,
    CLAP_TRANSPORT_IS_PLAYING = 1 << 4,
    CLAP_TRANSPORT_IS_RECORDING = 1 << 5,
    CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1 << 6,
    CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1 << 7,
};

/* These flags are separate from header.flags and take the CLAP_TRANSPORT bits. Padding after them
   puts the first 64-bit position at offset 24, and the struct is 104 bytes long. */
typedef struct clap_event_transport {
    clap_event_header_t header;
    uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;
    double tempo_inc;
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
} clap_event_transport_t;

/* The data ends at byte 21, but the 4-byte alignment of the header rounds the struct up to 24, and
   header.size must carry the rounded figure that sizeof gives. */
typedef struct clap_event_midi {
    clap_event_header_t header;
    uint16_t port_index;
    uint8_t data[3];
} clap_event_midi_t;

/* The message bytes lie outside the event, so copying header.size bytes copies the pointer and not
   the message. A receiver that needs the bytes after the call has to copy them itself. */
typedef struct clap_event_midi_sysex {
    clap_event_header_t header;
    uint16_t port_index;
    const uint8_t* buffer;
    /* The length of buffer in bytes, not to be confused with header.size, which is the length of
       this struct. */
    uint32_t size;
} clap_event_midi_sysex_t;

typedef struct clap_event_midi2 {
    clap_event_header_t header;
    uint16_t port_index;
    uint32_t data[4];
} clap_event_midi2_t;

/* A list is reached through its two functions, with indices from 0 to size() - 1. Events come
   sorted by header.time, so a block can be split at each event in a single pass. */
typedef struct clap_input_events {
    void* ctx;
    uint32_t (*size)(const struct clap_input_events* list);
    const clap_event_header_t* (*get)(const struct clap_input_events* list, uint32_t index);
} clap_input_events_t;

typedef struct clap_output_events {
    void* ctx;
    /* Takes a copy of the event, so the caller may build it on the stack. False means that it was
       not queued, for example because memory ran out. */
    bool (*try_push)(const struct clap_output_events* list, const clap_event_header_t* event);
} clap_output_events_t;

/* ---- audio and processing ---- */
typedef struct clap_audio_buffer {
    /* One of the two tables is in use, data32 for float samples or data64 for double, each holding
       channel_count channel pointers. */
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    /* Bit n set says that channel n holds one value for the whole block. It is a hint: the buffer
       still has to be filled with that value. */
    uint64_t constant_mask;
} clap_audio_buffer_t;

typedef int32_t clap_process_status;
/* Error is 0, so a zeroed status reads as a failure. The other values tell the host whether it has
   to go on calling process when no new input arrives. */
enum {
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4,
};

typedef struct clap_process {
    /* A running frame counter, or -1 when the host has none, hence the signed type. */
    int64_t steady_time;
    uint32_t frames_count;
    /* Null when the host has no transport, so it must be tested before any field is read. */
    const clap_event_transport_t* transport;
    /* Inputs are const and outputs are not, because the plug-in writes the output's constant_mask.
       The two counts are counts of ports; each port has its own channel_count. */
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
} clap_process_t;

/* ---- host and plug-in ---- */
typedef struct clap_host {
    clap_version_t clap_version;
    /* Belongs to the host; the plug-in passes the clap_host pointer back and does not look inside. */
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    /* Returns one of the clap_host_* tables for a known identifier and null otherwise, so the
       result has to be tested before use. It is first callable from the plug-in's init, not from
       create_plugin. */
    const void* (*get_extension)(const struct clap_host* host, const char* extension_id);
    void (*request_restart)(const struct clap_host* host);
    void (*request_process)(const struct clap_host* host);
    /* Asks for a later call of the plug-in's on_main_thread, the way to move work from the audio
       thread to the main thread. */
    void (*request_callback)(const struct clap_host* host);
} clap_host_t;

typedef struct clap_plugin_descriptor {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    /* An array of strings that ends with a null pointer, as there is no count beside it. */
    const char* const* features;
} clap_plugin_descriptor_t;

/* The calls nest: init, activate, start_processing, then process, and back through
   stop_processing, deactivate and destroy. Activation and deactivation belong to the main thread,
   while starting, stopping and processing belong to the audio thread. */
typedef struct clap_plugin {
    const clap_plugin_descriptor_t* desc;
    /* The plug-in's own object, which each function of the table recovers from the plugin pointer
       it receives. */
    void* plugin_data;
    bool (*init)(const struct clap_plugin* plugin);
    void (*destroy)(const struct clap_plugin* plugin);
    /* Sample rate and block limits stay fixed until deactivate, so buffers can be allocated here
       for max_frames and process need not allocate. */
    bool (*activate)(const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames, uint32_t max_frames);
    void (*deactivate)(const struct clap_plugin* plugin);
    bool (*start_processing)(const struct clap_plugin* plugin);
    void (*stop_processing)(const struct clap_plugin* plugin);
    void (*reset)(const struct clap_plugin* plugin);
    clap_process_status (*process)(const struct clap_plugin* plugin, const clap_process_t* process);
    const void* (*get_extension)(const struct clap_plugin* plugin, const char* id);
    void (*on_main_thread)(const struct clap_plugin* plugin);
} clap_plugin_t;

/* The table the host finds in the loaded library. init comes before get_factory, and deinit after
   the last use of anything a factory returned. */
typedef struct clap_plugin_entry {
    clap_version_t clap_version;
    bool (*init)(const char* plugin_path);
    void (*deinit)(void);
    const void* (*get_factory)(const char* factory_id);
} clap_plugin_entry_t;

typedef struct clap_plugin_factory {
    uint32_t (*get_plugin_count)(const struct clap_plugin_factory* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const struct clap_plugin_factory* factory, uint32_t index);
    /* The object returned is not ready yet: the host still has to call its init, and destroy if
       that fails. Null is returned for an unknown plugin_id. */
    const clap_plugin_t* (*create_plugin)(const struct clap_plugin_factory* factory, const clap_host_t* host,
                                          const char* plugin_id);
} clap_plugin_factory_t;

/* ---- streams ---- */
typedef struct clap_istream {
    void* ctx;
    /* May deliver fewer bytes than asked for, so a reader loops until it has them all or gets 0 or
       -1. If 100 bytes are wanted and 60 arrive, the next call asks for 40. */
    int64_t (*read)(const struct clap_istream* stream, void* buffer, uint64_t size); /* 0: end, -1: error */
} clap_istream_t;

typedef struct clap_ostream {
    void* ctx;
    /* May accept only part of the buffer, so the writer advances by the result and calls again for
       the rest. */
    int64_t (*write)(const struct clap_ostream* stream, const void* buffer, uint64_t size); /* -1: error */
} clap_ostream_t;

/* ---- audio ports ---- */
enum {
    CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1 << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3,
};

/* The id and the name end at offset 260; port_type is a pointer and so starts at 272 after 4 bytes
   of padding. The struct is 288 bytes long. */
typedef struct clap_audio_port_info {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    /* The id of the port in the other direction that may share its buffers with this one, or
       CLAP_INVALID_ID when the pair cannot be processed in place. */
    clap_id in_place_pair;
} clap_audio_port_info_t;

typedef struct clap_plugin_audio_ports {
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
} clap_plugin_audio_ports_t;

typedef struct clap_host_audio_ports {
    bool (*is_rescan_flag_supported)(const clap_host_t* host, uint32_t flag);
    void (*rescan)(const clap_host_t* host, uint32_t flags);
} clap_host_audio_ports_t;

/* Each bool is followed by 3 bytes of padding before its 32-bit channel count. The counts and port
   types of a main port mean something only when its bool is true. */
typedef struct clap_audio_ports_config {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t input_port_count;
    uint32_t output_port_count;
    bool has_main_input;
    uint32_t main_input_channel_count;
    const char* main_input_port_type;
    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
} clap_audio_ports_config_t;

typedef struct clap_plugin_audio_ports_config {
    uint32_t (*count)(const clap_plugin_t* plugin);
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config);
    /* Changes the port layout, so it is called while the plug-in is deactivated. */
    bool (*select)(const clap_plugin_t* plugin, clap_id config_id);
} clap_plugin_audio_ports_config_t;

typedef struct clap_host_audio_ports_config {
    void (*rescan)(const clap_host_t* host);
} clap_host_audio_ports_config_t;

/* ---- note ports ---- */
enum {
    CLAP_NOTE_DIALECT_CLAP = 1 << 0,
    CLAP_NOTE_DIALECT_MIDI = 1 << 1,
    CLAP_NOTE_DIALECT_MIDI_MPE = 1 << 2,
    CLAP_NOTE_DIALECT_MIDI2 = 1 << 3,
};

/* supported_dialects is a mask of the CLAP_NOTE_DIALECT bits, while preferred_dialect holds
   exactly one of them. */
typedef struct clap_note_port_info {
    clap_id id;
    uint32_t supported_dialects;
    uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
} clap_note_port_info_t;

typedef struct clap_plugin_note_ports {
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
} clap_plugin_note_ports_t;

enum {
    CLAP_NOTE_PORTS_RESCAN_ALL = 1 << 0,
    CLAP_NOTE_PORTS_RESCAN_NAMES = 1 << 1,
};

typedef struct clap_host_note_ports {
    uint32_t (*supported_dialects)(const clap_host_t* host);
    void (*rescan)(const clap_host_t* host, uint32_t flags);
} clap_host_note_ports_t;

/* ---- parameters ---- */
typedef uint32_t clap_param_info_flags;
/* Bits of clap_param_info.flags. The per-note, per-key, per-channel and per-port bits refine the
   plain automatable or modulatable bit. */
enum {
    CLAP_PARAM_IS_STEPPED = 1 << 0,
    CLAP_PARAM_IS_PERIODIC = 1 << 1,
    CLAP_PARAM_IS_HIDDEN = 1 << 2,
    CLAP_PARAM_IS_READONLY = 1 << 3,
    CLAP_PARAM_IS_BYPASS = 1 << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
    CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,
    CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,
    CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,
    CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,
    CLAP_PARAM_IS_MODULATABLE = 1 << 10,
    CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1 << 11,
    CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1 << 12,
    CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1 << 13,
    CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1 << 14,
    CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
    CLAP_PARAM_IS_ENUM = 1 << 16,
};

/* The two arrays take 1280 bytes from offset 16, so min_value sits at 1296 and the struct is 1320
   bytes long. */
typedef struct clap_param_info {
    clap_id id;
    clap_param_info_flags flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
} clap_param_info_t;

/* get_info takes an index from 0 to count() - 1, while the functions below it take the id found
   there. The two need not be equal, and the id has to stay the same between versions or saved
   automation would lose its target. */
typedef struct clap_plugin_params {
    uint32_t (*count)(const clap_plugin_t* plugin);
    bool (*get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* info);
    bool (*get_value)(const clap_plugin_t* plugin, clap_id param_id, double* value);
    /* size is the capacity of display with the terminating zero, so longer text has to be cut to
       fit. */
    bool (*value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value, char* display, uint32_t size);
    bool (*text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* display, double* value);
    /* Carries parameter events when process is not running, and must not run at the same time as
       process. It is on the audio thread while the plug-in is active and on the main thread
       otherwise. */
    void (*flush)(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
} clap_plugin_params_t;

typedef uint32_t clap_param_rescan_flags;
/* Bits that tell the host how much of what it has read is out of date; several can be joined in
   one rescan. */
enum {
    CLAP_PARAM_RESCAN_VALUES = 1 << 0,
    CLAP_PARAM_RESCAN_TEXT = 1 << 1,
    CLAP_PARAM_RESCAN_INFO = 1 << 2,
    CLAP_PARAM_RESCAN_ALL = 1 << 3,
};
typedef uint32_t clap_param_clear_flags;
enum {
    CLAP_PARAM_CLEAR_ALL = 1 << 0,
    CLAP_PARAM_CLEAR_AUTOMATIONS = 1 << 1,
    CLAP_PARAM_CLEAR_MODULATIONS = 1 << 2,
};

typedef struct clap_host_params {
    void (*rescan)(const clap_host_t* host, clap_param_rescan_flags flags);
    void (*clear)(const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);
    void (*request_flush)(const clap_host_t* host);
} clap_host_params_t;

/* ---- state, latency, tail ---- */
typedef struct clap_plugin_state {
    bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;

typedef struct clap_host_state {
    void (*mark_dirty)(const clap_host_t* host);
} clap_host_state_t;

typedef struct clap_plugin_latency {
    uint32_t (*get)(const clap_plugin_t* plugin);
} clap_plugin_latency_t;

typedef struct clap_host_latency {
    void (*changed)(const clap_host_t* host);
} clap_host_latency_t;

typedef struct clap_plugin_tail {
    /* The length is in frames, so at 44100 Hz a tail of two seconds is 88200. */
    uint32_t (*get)(const clap_plugin_t* plugin); /* INT32_MAX and above: infinite */
} clap_plugin_tail_t;

typedef struct clap_host_tail {
    void (*changed)(const clap_host_t* host);
} clap_host_tail_t;

/* ---- gui ---- */
typedef unsigned long clap_xwnd;
typedef void* clap_hwnd;
typedef void* clap_nsview;
typedef void* clap_uiview;

/* api has to be compared first, since the union itself does not record which member was written. */
typedef struct clap_window {
    const char* api;
    union {
        clap_nsview cocoa;
        clap_xwnd x11;
        clap_hwnd win32;
        void* ptr;
        clap_uiview uikit;
    };
} clap_window_t;

typedef struct clap_gui_resize_hints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
} clap_gui_resize_hints_t;

typedef struct clap_plugin_gui {
    bool (*is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);
    /* Starts the editor's life: scale and size are settled next, then set_parent embeds it and
       show makes it visible. destroy ends it and is needed before another create. */
    bool (*create)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy)(const clap_plugin_t* plugin);
    bool (*set_scale)(const clap_plugin_t* plugin, double scale);
    bool (*get_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize)(const clap_plugin_t* plugin);
    bool (*get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    /* Changes the proposed width and height in place to the nearest size the editor can take; it
       does not resize anything, which is set_size's part. */
    bool (*adjust_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size)(const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    bool (*set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);
    bool (*set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title)(const clap_plugin_t* plugin, const char* title);
    bool (*show)(const clap_plugin_t* plugin);
    bool (*hide)(const clap_plugin_t* plugin);
} clap_plugin_gui_t;

typedef struct clap_host_gui {
    void (*resize_hints_changed)(const clap_host_t* host);
    bool (*request_resize)(const clap_host_t* host, uint32_t width, uint32_t height);
    bool (*request_show)(const clap_host_t* host);
    bool (*request_hide)(const clap_host_t* host);
    /* With was_destroyed true, the host has to answer with the plug-in's gui destroy to
       acknowledge the loss of the window. */
    void (*closed)(const clap_host_t* host, bool was_destroyed);
} clap_host_gui_t;

typedef struct clap_plugin_timer_support {
    void (*on_timer)(const clap_plugin_t* plugin, clap_id timer_id);
} clap_plugin_timer_support_t;

typedef struct clap_host_timer_support {
    /* The host chooses the id and writes it to timer_id; on_timer gets it back, so the plug-in
       must keep it to tell its timers apart and to unregister them. */
    bool (*register_timer)(const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer)(const clap_host_t* host, clap_id timer_id);
} clap_host_timer_support_t;

typedef uint32_t clap_posix_fd_flags_t;
enum {
    CLAP_POSIX_FD_READ = 1 << 0,
    CLAP_POSIX_FD_WRITE = 1 << 1,
    CLAP_POSIX_FD_ERROR = 1 << 2,
};

typedef struct clap_plugin_posix_fd_support {
    void (*on_fd)(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
} clap_plugin_posix_fd_support_t;

/* The plug-in keeps ownership of the descriptor and should unregister it before closing it, or the
   host would go on polling a number that may be reused. */
typedef struct clap_host_posix_fd_support {
    bool (*register_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*modify_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*unregister_fd)(const clap_host_t* host, int fd);
} clap_host_posix_fd_support_t;

/* ---- host services ---- */
typedef struct clap_host_thread_check {
    bool (*is_main_thread)(const clap_host_t* host);
    bool (*is_audio_thread)(const clap_host_t* host);
} clap_host_thread_check_t;

typedef int32_t clap_log_severity;
/* Ordered by severity up to FATAL; the last two say which side broke the rules, so a threshold
   comparison would rank them above a fatal error. */
enum {
    CLAP_LOG_DEBUG = 0,
    CLAP_LOG_INFO = 1,
    CLAP_LOG_WARNING = 2,
    CLAP_LOG_ERROR = 3,
    CLAP_LOG_FATAL = 4,
    CLAP_LOG_HOST_MISBEHAVING = 5,
    CLAP_LOG_PLUGIN_MISBEHAVING = 6,
};

typedef struct clap_host_log {
    void (*log)(const clap_host_t* host, clap_log_severity severity, const char* msg);
} clap_host_log_t;

typedef int32_t clap_plugin_render_mode;
enum {
    CLAP_RENDER_REALTIME = 0,
    CLAP_RENDER_OFFLINE = 1,
};

typedef struct clap_plugin_render {
    /* True means that the plug-in cannot render faster or slower than real time, for instance
       because it depends on hardware. */
    bool (*has_hard_realtime_requirement)(const clap_plugin_t* plugin);
    bool (*set)(const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;

typedef struct clap_voice_info {
    uint32_t voice_count;
    uint32_t voice_capacity;
    uint64_t flags;
} clap_voice_info_t;

typedef struct clap_plugin_voice_info {
    bool (*get)(const clap_plugin_t* plugin, clap_voice_info_t* info);
} clap_plugin_voice_info_t;

typedef struct clap_host_voice_info {
    void (*changed)(const clap_host_t* host);
} clap_host_voice_info_t;

/* ---- presets ---- */
typedef uint64_t clap_timestamp;
/* The kind decides how a location is read: for a file it is a path, for the plug-in's built-in
   presets it is null and the load key alone picks the preset. */
enum {
    CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};
enum {
    CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1 << 0,
    CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1 << 1,
    CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1 << 2,
    CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1 << 3,
};

typedef struct clap_plugin_preset_load {
    bool (*from_location)(const clap_plugin_t* plugin, uint32_t location_kind, const char* location,
                          const char* load_key);
} clap_plugin_preset_load_t;

typedef struct clap_host_preset_load {
    /* os_error is the system's error number, or one that does not apply when the failure did not
       come from the system; msg carries the readable text. */
    void (*on_error)(const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key,
                     int32_t os_error, const char* msg);
    void (*loaded)(const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key);
} clap_host_preset_load_t;

typedef struct clap_universal_plugin_id {
    const char* abi;
    const char* id;
} clap_universal_plugin_id_t;

/* The provider reports a preset as a sequence of calls: begin_preset opens one, and the calls
   after it describe that preset until the next begin_preset. A file with three presets therefore
   gives three begin_preset calls. */
typedef struct clap_preset_discovery_metadata_receiver {
    void* receiver_data;
    void (*on_error)(const struct clap_preset_discovery_metadata_receiver* receiver, int32_t os_error,
                     const char* error_message);
    /* load_key tells presets in one container apart and comes back in from_location. False asks
       the provider to stop reporting. */
    bool (*begin_preset)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* name,
                         const char* load_key);
    void (*add_plugin_id)(const struct clap_preset_discovery_metadata_receiver* receiver,
                          const clap_universal_plugin_id_t* plugin_id);
    void (*set_soundpack_id)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* soundpack_id);
    void (*set_flags)(const struct clap_preset_discovery_metadata_receiver* receiver, uint32_t flags);
    void (*add_creator)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* creator);
    void (*set_description)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* description);
    void (*set_timestamps)(const struct clap_preset_discovery_metadata_receiver* receiver, clap_timestamp creation_time,
                           clap_timestamp modification_time);
    void (*add_feature)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* feature);
    void (*add_extra_info)(const struct clap_preset_discovery_metadata_receiver* receiver, const char* key,
                           const char* value);
} clap_preset_discovery_metadata_receiver_t;

typedef struct clap_preset_discovery_filetype {
    const char* name;
    const char* description;
    /* Written without the dot. */
    const char* file_extension;
} clap_preset_discovery_filetype_t;

typedef struct clap_preset_discovery_location {
    uint32_t flags;
    const char* name;
    uint32_t kind;
    const char* location;
} clap_preset_discovery_location_t;

typedef struct clap_preset_discovery_soundpack {
    uint32_t flags;
    const char* id;
    const char* name;
    const char* description;
    const char* homepage_url;
    const char* vendor;
    const char* image_path;
    /* Seconds since the Unix epoch, with 0 for unknown. */
    clap_timestamp release_timestamp;
} clap_preset_discovery_soundpack_t;

typedef struct clap_preset_discovery_provider_descriptor {
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
} clap_preset_discovery_provider_descriptor_t;

typedef struct clap_preset_discovery_provider {
    const clap_preset_discovery_provider_descriptor_t* desc;
    void* provider_data;
    /* The place where the provider declares its file types, locations and sound packs to the
       indexer it was created with; declarations are not made later. */
    bool (*init)(const struct clap_preset_discovery_provider* provider);
    void (*destroy)(const struct clap_preset_discovery_provider* provider);
    /* Called for one location at a time and answered through the receiver, so nothing has to be
       allocated for the caller. */
    bool (*get_metadata)(const struct clap_preset_discovery_provider* provider, uint32_t location_kind,
                         const char* location, const clap_preset_discovery_metadata_receiver_t* receiver);
    const void* (*get_extension)(const struct clap_preset_discovery_provider* provider, const char* extension_id);
} clap_preset_discovery_provider_t;

typedef struct clap_preset_discovery_indexer {
    clap_version_t clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    bool (*declare_filetype)(const struct clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_filetype_t* filetype);
    bool (*declare_location)(const struct clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_location_t* location);
    bool (*declare_soundpack)(const struct clap_preset_discovery_indexer* indexer,
                              const clap_preset_discovery_soundpack_t* soundpack);
    const void* (*get_extension)(const struct clap_preset_discovery_indexer* indexer, const char* extension_id);
} clap_preset_discovery_indexer_t;

typedef struct clap_preset_discovery_factory {
    uint32_t (*count)(const struct clap_preset_discovery_factory* factory);
    const clap_preset_discovery_provider_descriptor_t* (*get_descriptor)(
        const struct clap_preset_discovery_factory* factory, uint32_t index);
    /* Like create_plugin, it returns an object whose init has still to be called, and whose
       destroy releases it. */
    const clap_preset_discovery_provider_t* (*create)(const struct clap_preset_discovery_factory* factory,
                                                      const clap_preset_discovery_indexer_t* indexer,
                                                      const char* provider_id);
} clap_preset_discovery_factory_t;

#ifdef __cplusplus
}
#endif

#endif
