program P;
// a comment at the end of a line
begin
  WriteLn(_('after the comment')); // _('no')
  WriteLn(_('Two' +
    ' lines'));
end.
