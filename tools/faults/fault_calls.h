// The external calls the fault shim can make fail, one line each:
//
//   FAULT_CALL(return type, name, (parameters), (arguments), failure value, how the error is set)
//
// The failure value is the one the call's documentation gives for a failure; the error is set
// where the real call sets one: SDL_ERROR (SDL_SetError), ERRNO(e) (errno), RESULT(p) (a
// fontconfig result parameter), NO_ERROR (the return value says it all). Calls that cannot fail
// (SDL_FreeSurface, FcPatternDestroy, SDL_GetError ...) are not listed: they pass untouched.
//
// Included several times with FAULT_CALL defined differently.

// --- SDL: 0 on success, a negative error code on failure ---------------------------------------
FAULT_CALL(int, SDL_Init, (Uint32 flags), (flags), -1, SDL_ERROR)
FAULT_CALL(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1, SDL_ERROR)
FAULT_CALL(int, SDL_ConvertPixels,
           (int width, int height, Uint32 src_format, const void* src, int src_pitch,
            Uint32 dst_format, void* dst, int dst_pitch),
           (width, height, src_format, src, src_pitch, dst_format, dst, dst_pitch), -1, SDL_ERROR)
FAULT_CALL(int, SDL_UpdateWindowSurfaceRects,
           (SDL_Window * window, const SDL_Rect* rects, int numrects), (window, rects, numrects),
           -1, SDL_ERROR)
FAULT_CALL(int, SDL_LockSurface, (SDL_Surface * surface), (surface), -1, SDL_ERROR)
FAULT_CALL(int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color),
           (dst, rect, color), -1, SDL_ERROR)
FAULT_CALL(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1,
           SDL_ERROR)
FAULT_CALL(int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode* mode),
           (displayIndex, mode), -1, SDL_ERROR)
FAULT_CALL(int, SDL_SetWindowModalFor, (SDL_Window * modal, SDL_Window* parent), (modal, parent),
           -1, SDL_ERROR)
FAULT_CALL(int, SDL_PeepEvents,
           (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType,
            Uint32 maxType),
           (events, numevents, action, minType, maxType), -1, SDL_ERROR)
FAULT_CALL(int, SDL_PushEvent, (SDL_Event * event), (event), -1, SDL_ERROR)
FAULT_CALL(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0,
           SDL_ERROR)
FAULT_CALL(int, SDL_AudioStreamPut, (SDL_AudioStream * stream, const void* buf, int len),
           (stream, buf, len), -1, SDL_ERROR)
FAULT_CALL(int, SDL_AudioStreamGet, (SDL_AudioStream * stream, void* buf, int len),
           (stream, buf, len), -1, SDL_ERROR)
FAULT_CALL(int, SDL_AudioStreamFlush, (SDL_AudioStream * stream), (stream), -1, SDL_ERROR)

// --- SDL: NULL, 0 or SDL_FALSE on failure --------------------------------------------------------
FAULT_CALL(SDL_Window*, SDL_CreateWindow,
           (const char* title, int x, int y, int w, int h, Uint32 flags),
           (title, x, y, w, h, flags), nullptr, SDL_ERROR)
FAULT_CALL(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window), nullptr, SDL_ERROR)
FAULT_CALL(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
           (Uint32 flags, int width, int height, int depth, Uint32 format),
           (flags, width, height, depth, format), nullptr, SDL_ERROR)
FAULT_CALL(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
           (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
           (pixels, width, height, depth, pitch, format), nullptr, SDL_ERROR)
FAULT_CALL(SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size), nullptr,
           SDL_ERROR)
FAULT_CALL(SDL_AudioSpec*, SDL_LoadWAV_RW,
           (SDL_RWops * src, int freesrc, SDL_AudioSpec* format, Uint8** audio_buf,
            Uint32* audio_len),
           (src, freesrc, format, audio_buf, audio_len), nullptr, SDL_ERROR_FREEING_SOURCE)
FAULT_CALL(SDL_AudioStream*, SDL_NewAudioStream,
           (const SDL_AudioFormat src_format, const Uint8 src_channels, const int src_rate,
            const SDL_AudioFormat dst_format, const Uint8 dst_channels, const int dst_rate),
           (src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate), nullptr,
           SDL_ERROR)
FAULT_CALL(SDL_AudioDeviceID, SDL_OpenAudioDevice,
           (const char* device, int iscapture, const SDL_AudioSpec* desired,
            SDL_AudioSpec* obtained, int allowed_changes),
           (device, iscapture, desired, obtained, allowed_changes), 0, SDL_ERROR)
FAULT_CALL(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr, NO_ERROR)
FAULT_CALL(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr, NO_ERROR)
FAULT_CALL(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info),
           (window, info), SDL_FALSE, SDL_ERROR)
FAULT_CALL(Uint32, SDL_GetWindowID, (SDL_Window * window), (window), 0, SDL_ERROR)
FAULT_CALL(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index),
           nullptr, SDL_ERROR)
FAULT_CALL(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * gamecontroller),
           (gamecontroller), nullptr, SDL_ERROR)
FAULT_CALL(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick), -1,
           SDL_ERROR)
FAULT_CALL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE,
           NO_ERROR)

// --- fontconfig ----------------------------------------------------------------------------------
FAULT_CALL(FcConfig*, FcInitLoadConfigAndFonts, (void), (), nullptr, NO_ERROR)
FAULT_CALL(FcPattern*, FcPatternCreate, (void), (), nullptr, NO_ERROR)
FAULT_CALL(FcBool, FcPatternAddString, (FcPattern * p, const char* object, const FcChar8* s),
           (p, object, s), FcFalse, NO_ERROR)
FAULT_CALL(FcBool, FcPatternAddInteger, (FcPattern * p, const char* object, int i), (p, object, i),
           FcFalse, NO_ERROR)
FAULT_CALL(FcBool, FcPatternAddBool, (FcPattern * p, const char* object, FcBool b), (p, object, b),
           FcFalse, NO_ERROR)
FAULT_CALL(FcBool, FcConfigSubstitute, (FcConfig * config, FcPattern* p, FcMatchKind kind),
           (config, p, kind), FcFalse, NO_ERROR)
FAULT_CALL(FcPattern*, FcFontMatch, (FcConfig * config, FcPattern* p, FcResult* outcome),
           (config, p, outcome), nullptr, RESULT(outcome, FcResultNoMatch))
FAULT_CALL(FcResult, FcPatternGetString,
           (const FcPattern* p, const char* object, int id, FcChar8** s), (p, object, id, s),
           FcResultOutOfMemory, NO_ERROR)
FAULT_CALL(FcResult, FcPatternGetInteger, (const FcPattern* p, const char* object, int id, int* i),
           (p, object, id, i), FcResultOutOfMemory, NO_ERROR)
FAULT_CALL(FcResult, FcPatternGetCharSet,
           (const FcPattern* p, const char* object, int id, FcCharSet** c), (p, object, id, c),
           FcResultOutOfMemory, NO_ERROR)

// --- FreeType: an error code (out of memory) on failure -----------------------------------------
FAULT_CALL(FT_Error, FT_Init_FreeType, (FT_Library * alibrary), (alibrary), FT_Err_Out_Of_Memory,
           NO_ERROR)
FAULT_CALL(FT_Error, FT_Open_Face,
           (FT_Library library, const FT_Open_Args* args, FT_Long face_index, FT_Face* aface),
           (library, args, face_index, aface), FT_Err_Out_Of_Memory, NO_ERROR)
FAULT_CALL(FT_Error, FT_New_Size, (FT_Face face, FT_Size* size), (face, size), FT_Err_Out_Of_Memory,
           NO_ERROR)
FAULT_CALL(FT_Error, FT_Activate_Size, (FT_Size size), (size), FT_Err_Invalid_Size_Handle, NO_ERROR)
FAULT_CALL(FT_Error, FT_Set_Char_Size,
           (FT_Face face, FT_F26Dot6 char_width, FT_F26Dot6 char_height, FT_UInt horz_resolution,
            FT_UInt vert_resolution),
           (face, char_width, char_height, horz_resolution, vert_resolution), FT_Err_Out_Of_Memory,
           NO_ERROR)
FAULT_CALL(FT_Error, FT_Load_Glyph, (FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags),
           (face, glyph_index, load_flags), FT_Err_Out_Of_Memory, NO_ERROR)
FAULT_CALL(FT_Error, FT_Render_Glyph, (FT_GlyphSlot slot, FT_Render_Mode render_mode),
           (slot, render_mode), FT_Err_Out_Of_Memory, NO_ERROR)
FAULT_CALL(void*, FT_Get_Sfnt_Table, (FT_Face face, FT_Sfnt_Tag tag), (face, tag), nullptr,
           NO_ERROR)

// --- iconv and posix_spawnp ----------------------------------------------------------------------
FAULT_CALL(iconv_t, iconv_open, (const char* tocode, const char* fromcode), (tocode, fromcode),
           reinterpret_cast<iconv_t>(-1), ERRNO(ENOMEM))
FAULT_CALL(size_t, iconv,
           (iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft),
           (cd, inbuf, inbytesleft, outbuf, outbytesleft), static_cast<size_t>(-1), ERRNO(EILSEQ))
FAULT_CALL(int, posix_spawnp,
           (pid_t * pid, const char* file, const posix_spawn_file_actions_t* file_actions,
            const posix_spawnattr_t* attrp, char* const argv[], char* const envp[]),
           (pid, file, file_actions, attrp, argv, envp), FaultErrno(EAGAIN), NO_ERROR)
