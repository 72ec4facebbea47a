begin
  S := _('Café € “quoted”');
end.
