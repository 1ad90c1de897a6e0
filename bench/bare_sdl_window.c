/* The floor the program is measured against: a bare SDL2 window of the program's client size,
 * shown through its window surface as the program shows its own (no renderer), with the CJK
 * font the program draws its labels in loaded through FreeType and a few of its glyphs drawn.
 * It then only waits for events until it is closed.
 *
 *   cc -O2 bench/bare_sdl_window.c $(pkg-config --cflags --libs sdl2 freetype2) -o bare_sdl_window
 *   ./bare_sdl_window /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
 */
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("SDL_Init: %s", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare SDL2 window", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 801, 601, 0);
    if (window == NULL) {
        SDL_Log("SDL_CreateWindow: %s", SDL_GetError());
        return 1;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0));
    FT_Library fonts = NULL;
    FT_Face face = NULL;
    if (argc > 1 && FT_Init_FreeType(&fonts) == 0 && FT_New_Face(fonts, argv[1], 0, &face) == 0) {
        FT_Set_Pixel_Sizes(face, 0, 24);
        /* The menu's four labels: 开始游戏 游戏帮助 访问网站 退出游戏 */
        const Uint32 text[] = {0x5F00, 0x59CB, 0x6E38, 0x620F, 0x5E2E, 0x52A9, 0x8BBF, 0x95EE,
                               0x7F51, 0x7AD9, 0x9000, 0x51FA};
        int x = 100;
        for (size_t i = 0; i < sizeof text / sizeof text[0]; ++i) {
            if (FT_Load_Char(face, text[i], FT_LOAD_RENDER) != 0) continue;
            const FT_Bitmap* glyph = &face->glyph->bitmap;
            for (unsigned row = 0; row < glyph->rows; ++row) {
                for (unsigned col = 0; col < glyph->width; ++col) {
                    const Uint8 level = glyph->buffer[row * glyph->pitch + col];
                    Uint32* pixel = (Uint32*)((Uint8*)surface->pixels +
                                              (200 + row) * surface->pitch) + x + col;
                    *pixel = SDL_MapRGB(surface->format, level, level, level);
                }
            }
            x += face->glyph->advance.x >> 6;
        }
    }
    SDL_UpdateWindowSurface(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            SDL_UpdateWindowSurface(window);
        }
    }
    if (face != NULL) FT_Done_Face(face);
    if (fonts != NULL) FT_Done_FreeType(fonts);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
