// The FreeType modules the browser build registers: the program draws only TrueType outlines
// (the two cut fonts), hinted by the auto-hinter and rendered antialiased. The other modules
// are never referenced, and the linker leaves them out.
FT_USE_MODULE(FT_Module_Class, autofit_module_class)
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
