// The four forms of PlaySoundA the program uses.
#include "app/cues.h"

#include "app/program_instance.h"
#include "res/resource.h"

void PlayCue(HWND window, int sound) {
    // SND_RESOURCE makes PlaySoundA take the pointer argument as a resource number in the given
    // module.
    PlaySoundA(MAKEINTRESOURCE(sound), InstanceOf(window), SND_RESOURCE | SND_ASYNC);
}

void PlayLoop(HWND window, int sound) {
    // SND_LOOP works only together with SND_ASYNC.
    PlaySoundA(MAKEINTRESOURCE(sound), InstanceOf(window), SND_RESOURCE | SND_ASYNC | SND_LOOP);
}

void PlayBlocking(HWND window, int sound) {
    PlaySoundA(MAKEINTRESOURCE(sound), InstanceOf(window), SND_RESOURCE);
}

void StopSound() {
    // A null name stops the current sound, so no file is looked up.
    PlaySoundA(NULL, NULL, SND_FILENAME);
}

void PlayEatCue(HWND window) {
    PlayCue(window, IDW_EAT);
}
