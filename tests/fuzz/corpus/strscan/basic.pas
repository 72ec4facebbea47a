unit Basic;

interface

implementation

procedure TForm1.Show;
begin
  ShowMessage(_('Hello'));
  Caption := 'Not marked';
  Label1.Caption := _('It''s done');
  S := _('Line one'#13#10'Line two');
  S := _('Part one' + ' part two');
  S := _('First' { comment } + (* another
    comment *) // and a line comment
    ' second');
  S := Format(_('%d files'), [N]);
  S := _('A') + _('') + _(#65);
  S := _('ab') + _('cd');
  S := _('outer' + _('inner'));
  S := My_('not') + _x('not') + x_('not');
  { _('in a comment') }
  // _('in a line comment')
  S := _('Tab'#9'here');
end;

end.
