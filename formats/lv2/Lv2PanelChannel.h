// The plug-in's end of the panel's messages (Lv2Messages.h): it takes the
// panel's requests from the control sequence, does them on the core, and
// writes the status, the display and the answers into the notify port.
//
// Threads: receive and send run in run (the audio thread). The requests
// that work on the store or the files (select, rename, load, fetch, learn,
// the tempo, store) are done on the host's worker thread where the host
// offers work:schedule, as the core's contract asks, else in run itself;
// their answers come back to the audio thread through work_response. The
// program names are read where they can change (the worker, or restore)
// and handed to the audio thread with the answer, so run never reads a name
// that another thread writes. With a worker every request goes to it (one
// its queue cannot take is dropped), so the requests never run on two
// threads at once.
#pragma once

#include "Lv2Messages.h"
#include "Lv2Urids.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/worker/worker.h>

#include <vector>

namespace tyx {
class PluginCore;
}

namespace tyx::lv2 {

class Lv2PanelChannel {
public:
    Lv2PanelChannel(PluginCore& core, const Lv2Urids& urids, double sampleRate);

    void setWorker(const LV2_Worker_Schedule* schedule) { worker = schedule; }
    void connectNotify(LV2_Atom_Sequence* port) { notify = port; }
    // The store changed outside run (restore): the names are read again.
    // Never while run runs.
    void storeReplaced()
    {
        readNames(names);
        readNames(handledNames);
    }

    // A message object of the control sequence.
    void receive(const LV2_Atom_Object* message);
    // After the block: what is due goes into the notify port.
    void send(uint32_t frames);

    // The worker interface.
    LV2_Worker_Status work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle, uint32_t size,
                           const void* data);
    LV2_Worker_Status workResponse(uint32_t size, const void* data);

private:
    // An answer to the panel, and the names after the request when they
    // changed. It travels from the worker packed (AnswerHeader, the error,
    // the data, the names if they changed): hosts keep the worker's answers
    // in small queues.
    struct Answer {
        LV2_URID type = 0; // msgLoaded, msgBytes, or 0: none
        int32_t request = 0;
        char error[128] = {};
        uint32_t size = 0;
        uint8_t data[kMaxFileBytes] = {};
        bool namesChanged = false;
        char names[kNumPrograms][CProgram::kNameSize] = {};
    };
    struct AnswerHeader {
        uint32_t type;
        int32_t request;
        uint32_t errorSize;
        uint32_t dataSize;
        uint32_t namesChanged;
    };

    void handle(const LV2_Atom_Object* message, Answer& answer);
    static std::vector<uint8_t> pack(const Answer& answer);
    static bool unpack(const uint8_t* bytes, uint32_t size, Answer& out);
    void fetch(int kind, int program, Answer& answer); // program -1: the current one
    void readNames(char (&out)[kNumPrograms][CProgram::kNameSize]) const;
    void take(const Answer& answer);
    StatusRecord status() const;
    void writeStatus(LV2_Atom_Forge& forge, const StatusRecord& record);
    void writeDisplay(LV2_Atom_Forge& forge);
    void writeAnswer(LV2_Atom_Forge& forge, const Answer& answer);

    PluginCore& core;
    const Lv2Urids& urids;
    const LV2_Worker_Schedule* worker = nullptr;
    LV2_Atom_Sequence* notify = nullptr;
    const uint32_t framesPerUpdate;

    // The names as the requests last left them: the thread that does the
    // requests (the worker, or the audio thread without one).
    char handledNames[kNumPrograms][CProgram::kNameSize] = {};

    // Audio thread.
    bool listening = false; // a panel said hello
    bool statusDue = false;
    uint32_t framesSinceUpdate = 0;
    StatusRecord lastStatus;
    char names[kNumPrograms][CProgram::kNameSize] = {};
    static constexpr int kMaxAnswers = 4;
    Answer answers[kMaxAnswers];
    int answerCount = 0;
    Answer scratch; // the answer of a request done in run, or one unpacked
};

} // namespace tyx::lv2
